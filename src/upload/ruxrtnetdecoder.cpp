#include "upload/ruxrtnetdecoder.h"

#include "app/ruxsettings.h"
#include "upload/ruxrtnetuploadcaster.h"

ruxRtnetDecoder::ruxRtnetDecoder() {
    for (const QString& text : ruxSettings().list("uploadMountpointsOut")) {
        if (const auto entry = t_uploadEntry::fromString(text)) {
            const int tableRow = static_cast<int>(_casters.size());
            _casters.push_back(std::make_unique<ruxRtnetUploadCaster>(*entry, tableRow));
        }
    }
}

ruxRtnetDecoder::~ruxRtnetDecoder() {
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
