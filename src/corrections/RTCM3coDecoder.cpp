/*
 * Feeds each block to the SSR stream, prints every epoch that comes out and keeps the last one's
 * GPS second.
 */
#include "corrections/RTCM3coDecoder.h"

#include "app/ruxutils.h"

int RTCM3coDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    _gpsSecond = -1;
    for (const t_corrEpoch& epoch : _stream.decode(asBytes(block), currentGPSTime())) {
        _output.printLines(epoch);
        _gpsSecond = static_cast<int>(epoch.time.gpssec());
    }
    return _gpsSecond < 0 ? kNothingDecoded : kDecoded;
}
