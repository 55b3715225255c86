/*
 * Rebuilds a reference station's observations from its corrections. extract() files those of each
 * GPS satellite under four kinds until a satellite's flag says that no more messages follow.
 * translateCorr2Obs() then computes the range that an ideal receiver would have measured and
 * subtracts each correction from it. It has to run before the next usable message, which clears a
 * completed epoch. A correction only makes sense with the ephemeris it was computed from, so each
 * is looked up by its own IOD.
 */
#include "decoders/rtcm2corrections.h"

#include "app/ruxconst.h"
#include "corrections/ephstore.h"
#include "support/numbertext.h"

#include <cmath>
#include <utility>

namespace rtcm2 {

namespace {

constexpr int kPhaseMessage = 20;
constexpr std::size_t kMinSatellites = 2;
constexpr std::size_t kFirstRangeKind = 2;
// By kind, the index into HiResCorr: phases at 0 and 1, ranges from kFirstRangeKind on.
constexpr std::array<const char*, 4> kKindNames = {"L1", "L2", "P1", "P2"};
constexpr std::array<double, 2> kWavelengths = {t_CST::lambda1, t_CST::lambda2};

constexpr double kPhaseUnit = 1.0 / 256;  // [cycles]
constexpr double kFineRangeUnit = 0.02;   // [m]
constexpr double kCoarseRangeUnit = 0.32; // [m]

constexpr int kMaxLightTimeSteps = 10;
constexpr double kLightTimeTolerance = 1e-4; // [m]

/// The pseudorange that a station without errors would measure at `reception`: the distance that
/// the signal travelled while the Earth turned, less the satellite's clock [m].
std::optional<double> cmpRho(const t_eph& eph, const Vector3& station, const ruxTime& reception) {
    // With 0 to start from, the first pass takes the satellite where it is at reception; each
    // later pass goes back by the travel time found before, some 0.07 s. The first change is the
    // whole distance, so at least two passes are needed.
    double rho = 0.0;
    for (int step = 0; step < kMaxLightTimeSteps; ++step) {
        const double travelTime = rho / t_CST::c;
        const std::optional<t_satState> satellite = eph.position(reception - travelTime);
        if (!satellite) {
            break;
        }
        const double cosine = std::cos(t_CST::omega * travelTime);
        const double sine = std::sin(t_CST::omega * travelTime);
        // The satellite's position belongs to the Earth-fixed frame at transmission, so the
        // station is turned east into that frame by the angle that the Earth covers meanwhile.
        const Vector3 turned = {cosine * station.x() - sine * station.y(),
                                sine * station.x() + cosine * station.y(), station.z()};
        const double before = std::exchange(rho, (satellite->position - turned).norm());
        if (std::abs(rho - before) <= kLightTimeTolerance) {
            return rho - satellite->clock * t_CST::c;
        }
    }
    return std::nullopt;
}

} // namespace

bool RTCM2_2021::extract(const RTCM2packet& packet) {
    const std::optional<t_rtkMessage> message = readRtkMessage(packet);
    if (!message || message->satellites.size() < kMinSatellites) {
        return false;
    }
    // GLONASS has a clock of its own, so its time does not mean that a new epoch has begun.
    const bool gps = message->satellites.front().prn.system == 'G';
    // A completed epoch is kept until here, so that the caller can still translate it. A change of
    // GPS time also drops an epoch that was not completed.
    if (_complete || (gps && message->secondsOfHour != _secondsOfHour)) {
        _satellites.clear();
        _secondsOfHour = message->secondsOfHour;
        _complete = false;
    }
    const int band = message->band;
    for (const auto& [prn, moreMessages, pCode, rest] : message->satellites) {
        // Comes before the system check, so that a GLONASS message that ends the transmission
        // completes the GPS epoch too.
        _complete = _complete || !moreMessages;
        if (prn.system != 'G') {
            continue;
        }
        if (packet.msgType == kPhaseMessage) {
            _satellites[prn][band] = readPhaseCorrection(rest, band);
        } else {
            _satellites[prn][kFirstRangeKind + band] = readRangeCorrection(rest, pCode);
        }
    }
    return _complete;
}

RTCM2_2021::t_correction RTCM2_2021::readPhaseCorrection(t_bitReader bits, int band) {
    t_correction correction;
    bits.skip(3); // data quality
    correction.slipCount = bits.readInt(5);
    correction.IOD = bits.readInt(8);
    // A raw 512 is 2 cycles, on L1 about 0.38 m.
    correction.metres = static_cast<double>(bits.readSigned(24)) * kPhaseUnit * kWavelengths[band];
    return correction;
}

RTCM2_2021::t_correction RTCM2_2021::readRangeCorrection(t_bitReader bits, bool pCode) {
    t_correction correction;
    correction.pCode = pCode;
    bits.skip(4); // scale of the range rate, data quality
    // The flag chooses the scale: a raw 100 is 2 m in fine units and 32 m in coarse ones.
    const double unit = bits.readFlag() ? kCoarseRangeUnit : kFineRangeUnit;
    bits.skip(3); // multipath error
    correction.IOD = bits.readInt(8);
    correction.metres = static_cast<double>(bits.readSigned(16)) * unit;
    return correction;
}

void RTCM2_2021::store(t_obs& obs, std::size_t kind, const t_correction& correction,
                       double metres) {
    std::string type = kKindNames[kind];
    if (kind < kFirstRangeKind) {
        obs.setMeasdata(type, 2.0, metres / kWavelengths[kind]);
        (kind == 0 ? obs.slipCntL1 : obs.slipCntL2) = correction.slipCount;
    } else {
        // Without P code, P1 turns into C1, which selects another slot.
        type.front() = correction.pCode ? 'P' : 'C';
        obs.setMeasdata(type, 2.0, metres);
    }
}

void RTCM2_2021::translateCorr2Obs(const Vector3& station, const t_ephStore& ephemerides,
                                   const ruxTime& now, std::vector<t_obs>& out,
                                   std::vector<std::string>& errmsg) const {
    // The epoch is stamped in hundredths of a second; the rest goes into the values, as a receiver
    // clock error would.
    const double stampedSeconds = std::rint(100 * _secondsOfHour) / 100;
    const double stampError = (_secondsOfHour - stampedSeconds) * t_CST::c;
    const ruxTime stamp = resolveEpoch(stampedSeconds, now);
    const ruxTime reception = resolveEpoch(_secondsOfHour, stamp);

    for (const auto& [prn, corrections] : _satellites) {
        const t_ephPair* pair = ephemerides.find(prn);
        // satSys stays at its default 'G', on which the lookup by name in store() depends.
        t_obs obs = {.satNum = prn.number, .GPSWeek = stamp.gpsw(), .GPSWeeks = stamp.gpssec()};
        bool hasValue = false;
        std::string missing;
        for (std::size_t kind = 0; kind < corrections.size(); ++kind) {
            const std::optional<t_correction>& correction = corrections[kind];
            if (!correction) {
                continue;
            }
            // Phase and range corrections of one satellite may refer to different ephemerides, so
            // the search is repeated for each kind.
            const t_ephPtr eph = pair != nullptr ? pair->withIOD(correction->IOD) : nullptr;
            if (const auto range = eph ? cmpRho(*eph, station, reception) : std::nullopt) {
                store(obs, kind, *correction, *range - correction->metres + stampError);
                hasValue = true;
            } else if (!eph && correction->IOD != 0) {
                // IOD 45 for the L1 phase adds "L1: 45". An IOD of 0 is passed over silently, as
                // is an ephemeris that gives no range.
                missing += formatText("%s:%3d   ", kKindNames[kind], correction->IOD);
            }
        }
        if (!missing.empty()) {
            errmsg.push_back("missing eph for " + prn.toString() + " , IODs " + missing);
        }
        if (hasValue) {
            out.push_back(obs);
        }
    }
}

} // namespace rtcm2
