#include "decoders/ruxzerodecoder.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"

ruxZeroDecoder::ruxZeroDecoder(const QString& staID)
    : _baseName(ruxSettings().path("rnxPath")), _file(reportFailure) {
    if (!_baseName.isEmpty() && !_baseName.endsWith('/')) {
        _baseName += '/';
    }
    _baseName += safeFileName(staID);
}

int ruxZeroDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    const bool written = _file.write(_baseName, currentDateAndTimeGPS().date(), block);
    return written ? kDecoded : kNothingDecoded;
}
