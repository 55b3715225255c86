#include "decoders/ruxzerodecoder.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"

ruxZeroDecoder::ruxZeroDecoder(const QString& staID)
    : _baseName(_claim.takeNumbered(ruxSettings().directory("rnxPath") + safeFileName(staID))),
      _file(reportFailure) {}

int ruxZeroDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    const bool written = _file.write(_baseName, currentDateAndTimeGPS().date(), block);
    return written ? kDecoded : kNothingDecoded;
}
