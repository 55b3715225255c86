/*
 * Passes decoded RTNet epochs and ephemerides on to the uploads, one for each usable row of the
 * upload table. Decode() lets the reader turn the text into epochs and gives each epoch to all
 * uploads in turn.
 */
#include "upload/ruxrtnetdecoder.h"

#include "app/ruxsettings.h"
#include "upload/ruxrtnetuploadcaster.h"

ruxRtnetDecoder::ruxRtnetDecoder() {
    // Each upload is numbered by its row. A row that cannot be used is said at the start of the
    // run.
    const QStringList rows = ruxSettings().list("uploadMountpointsOut");
    // The index counts refused rows too: if row 1 of rows 0 to 2 is refused, the uploads are
    // numbered 0 and 2.
    for (int row = 0; row < rows.size(); ++row) {
        if (const t_uploadEntry entry = t_uploadEntry::fromString(rows[row]);
            entry.problem.isEmpty()) {
            _casters.push_back(std::make_unique<ruxRtnetUploadCaster>(entry, row));
        }
    }
}

ruxRtnetDecoder::~ruxRtnetDecoder() {
    // All are told to stop before the first is destroyed, so that their waits overlap instead of
    // adding up.
    for (const auto& caster : _casters) {
        caster->requestStop();
    }
}

void ruxRtnetDecoder::putEphemerides(const t_ephStore& store) {
    for (const auto& caster : _casters) {
        for (const auto& [prn, pair] : store) {
            caster->putNewEph(pair.prev);
            caster->putNewEph(pair.last);
        }
    }
}

int ruxRtnetDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    for (const t_rtnetEpoch& epoch : _reader.read(block)) {
        for (const auto& caster : _casters) {
            caster->processEpoch(epoch);
        }
    }
    return kDecoded;
}
