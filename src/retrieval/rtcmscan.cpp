/*
 * Turns what a decoder found in its last block into log lines for one station. Whether the station
 * is scanned is settled at construction, while the "scanRTCM" tick is read again at each call.
 * Message numbers, antenna descriptors and positions are logged as often as they come, but
 * observation types only when a satellite system shows a new one, so the lists kept per system
 * last as long as the object.
 */
#include "retrieval/rtcmscan.h"

#include "app/ruxsettings.h"
#include "decoders/GPSDecoder.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

#include <algorithm>

bool isScannedStation(const QByteArray& staID) {
    const QByteArray wanted = ruxSettings().text("miscMount").toUtf8();
    // An empty setting selects no station, even where the id is empty too.
    return wanted == "ALL" || (!wanted.isEmpty() && wanted == staID);
}

t_rtcmScan::t_rtcmScan(const QByteArray& staID)
    : _stationId(staID), _isScanned(isScannedStation(staID)) {}

void t_rtcmScan::scanRTCM(const GPSDecoder& decoder) {
    if (!_isScanned || !ruxSettings().isTicked("scanRTCM")) {
        return;
    }
    for (const int type : decoder.msgTypes) {
        report(formatText("Received message type %d ", type));
    }
    for (const t_obs& obs : decoder.decodedObs) {
        reportNewTypes(obs);
    }
    for (const std::string& descriptor : decoder.antennaDescriptors) {
        report("Antenna descriptor " + descriptor + ' ');
    }
    for (const t_antInfo& antenna : decoder.antennaPositions) {
        reportPosition(antenna);
    }
}

void t_rtcmScan::reportNewTypes(const t_obs& obs) {
    std::vector<std::string>& types = _obsTypesBySystem[obs.satSys];
    const std::size_t known = types.size();
    for (int slot = 0; slot < kNumObsSlots; ++slot) {
        // A value of exactly 0.0 counts as absent, so a type is listed once it has brought a
        // nonzero value.
        if (obs.measValues[slot] != 0.0 && std::ranges::count(types, obs.rnxStr(slot)) == 0) {
            types.push_back(obs.rnxStr(slot));
        }
    }
    if (types.size() > known) {
        // The whole list is logged, not just the addition: with two types known and one new, the
        // line gives 3 and all three names.
        std::string text = formatText("Observation Types: %c    %zu  ", obs.satSys, types.size());
        for (const std::string& type : types) {
            text += ' ' + type;
        }
        report(text);
    }
}

void t_rtcmScan::reportPosition(const t_antInfo& antenna) {
    const char* kind = antenna.refPoint == t_antInfo::ARP ? "ARP" : "APC";
    report(formatText("%s (ITRF) X %.4f m", kind, antenna.X));
    report(formatText("%s (ITRF) Y %.4f m", kind, antenna.Y));
    report(formatText("%s (ITRF) Z %.4f m", kind, antenna.Z));
    if (antenna.heightValid) {
        report(formatText("Antenna height above marker %.4f m", antenna.height));
    }
    // The signal has no flag for a missing height, so 0.0 is sent then.
    emit newAntCrd(_stationId, antenna.X, antenna.Y, antenna.Z,
                   antenna.heightValid ? antenna.height : 0.0, kind);
}

void t_rtcmScan::report(const std::string& text) {
    emit newMessage(_stationId + ": " + toByteArray(text), true);
}
