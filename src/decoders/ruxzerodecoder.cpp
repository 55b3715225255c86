/*
 * Writes the blocks of a station to file as they come, without decoding them. The base name is
 * claimed once, on construction, and used for every block.
 */
#include "decoders/ruxzerodecoder.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "output/stationfilenames.h"

ruxZeroDecoder::ruxZeroDecoder(const QString& staID) : _file(reportFailure) {
    const ruxSettings settings;
    _baseName =
        _claim.takeNumbered(settings.directory("rnxPath") +
                            stationFileNames(staID.toUtf8(), settings.list("mountPoints")).whole);
}

int ruxZeroDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    // A failed write shows only in the return value here; errmsg stays empty.
    const bool written = _file.write(_baseName, currentDateAndTimeGPS().date(), block);
    return written ? kDecoded : kNothingDecoded;
}
