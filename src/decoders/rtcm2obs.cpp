/*
 * Collects the phases of message 18 and the ranges of message 19 into epochs. GPS messages set the
 * time of the epoch, and GLONASS messages join it if their time matches. A system is complete with
 * ranges and phases on both bands, which takes four kinds of message. The epoch goes out once all
 * expected kinds are in, or when GPS time moves on, provided that GPS is complete; otherwise it is
 * dropped.
 */
#include "decoders/rtcm2obs.h"

#include "app/leapseconds.h"
#include "app/ruxconst.h"

#include <algorithm>
#include <cmath>

namespace rtcm2 {

namespace {

constexpr int kPhaseMessage = 18;
constexpr double kPhaseUnit = 1.0 / 256; // [cycles]
constexpr double kRangeUnit = 0.02;      // [m]
constexpr double kPhaseModulus = 0x1p23; // [cycles]
/// Epochs are stamped in hundredths of a second.
constexpr double kSameEpochSec = 0.005;

constexpr int kC1 = obsSlot(e_bandGroup::l1, e_obsKind::code);
constexpr int kP1 = obsSlot(e_bandGroup::l1P, e_obsKind::code);
constexpr int kP2 = obsSlot(e_bandGroup::l2P, e_obsKind::code);

struct t_band {
    int phaseSlot;
    int t_obs::*slipCount;
    double wavelength; ///< of GPS, which is near enough for GLONASS's multiple of 2^23 cycles
};

constexpr std::array<t_band, 2> kBands = {{
    {obsSlot(e_bandGroup::l1, e_obsKind::phase), &t_obs::slipCntL1, t_CST::lambda1},
    {obsSlot(e_bandGroup::l2P, e_obsKind::phase), &t_obs::slipCntL2, t_CST::lambda2},
}};

/// A message is of one system. Some receivers set single system bits of their ranges wrongly.
char systemOf(const t_rtkMessage& message, bool phases) {
    if (phases) {
        return message.satellites.front().prn.system;
    }
    const auto numGps = std::ranges::count_if(
        message.satellites, [](const auto& satellite) { return satellite.prn.system == 'G'; });
    // A strict majority: 3 GPS bits among 5 satellites make it GPS, 2 among 4 make it GLONASS.
    return 2 * numGps > std::ssize(message.satellites) ? 'G' : 'R';
}

/// Phases are sent modulo 2^23 cycles; the L1 range tells the rest.
void resolvePhases(t_obs& obs) {
    const double range = obs.measValues[kC1] != 0.0 ? obs.measValues[kC1] : obs.measValues[kP1];
    for (const t_band& band : kBands) {
        double& phase = obs.measValues[band.phaseSlot];
        // The counter starts at -1, and store() sets it together with the phase.
        const bool received = obs.*band.slipCount >= 0;
        // Rounds to the nearest number of wraps. A range of 22000 km is about 115.6 million L1
        // cycles; with a phase of 6 million, the difference over 2^23 is 13.07, so 13 * 8388608
        // cycles are added.
        const double wraps = std::floor((range / band.wavelength - phase) / kPhaseModulus + 0.5);
        phase = received && range != 0.0 ? phase + wraps * kPhaseModulus : 0.0;
    }
}

} // namespace

bool RTCM2_Obs::extract(const RTCM2packet& packet, const ruxTime& now, std::vector<t_obs>& out) {
    const std::optional<t_rtkMessage> message = readRtkMessage(packet);
    if (!message) {
        return false;
    }
    const bool phases = packet.msgType == kPhaseMessage;
    const char system = systemOf(*message, phases);
    const double secondsOfHour = std::floor(100 * message->secondsOfHour + 0.5) / 100;

    bool delivered = false;
    if (system == 'G') {
        const ruxTime time = resolveEpoch(secondsOfHour, now);
        if (std::abs(time - _time) > kSameEpochSec) {
            delivered = close(out);
            _time = time;
        }
    } else {
        // From the first GLONASS message on, a complete GPS epoch waits for GLONASS. The message
        // itself is dropped when no GPS data of its epoch is held.
        _expectsGlonass = true;
        if (_gpsKinds.none() || !matchesEpoch(secondsOfHour)) {
            return false;
        }
    }
    store(*message, system, phases);
    if (_gpsKinds.all() && (_glonassKinds.all() || !_expectsGlonass)) {
        return close(out);
    }
    return delivered;
}

// GLONASS is stamped in UTC, or by some receivers in GPS time.
bool RTCM2_Obs::matchesEpoch(double glonassSecondsOfHour) const {
    // With 18 leap seconds and GPS at 100 s, a GLONASS time of 82 s gives a lag of 18 s and one of
    // 100 s a lag of 0; both match.
    const double lag = _time - resolveEpoch(glonassSecondsOfHour, _time);
    return std::abs(lag) < kSameEpochSec ||
           std::abs(lag - leapSecondsOnDateOf(_time)) < kSameEpochSec;
}

// Notes the kind of message in bit 2 * band + phases. The system comes from the caller, because a
// satellite's own system bit may be wrong.
void RTCM2_Obs::store(const t_rtkMessage& message, char system, bool phases) {
    (system == 'G' ? _gpsKinds : _glonassKinds).set(2 * message.band + (phases ? 1 : 0));
    const t_band& band = kBands[message.band];
    // A copy, because reading moves the satellite's bit reader.
    for (t_rtkMessage::t_satellite satellite : message.satellites) {
        t_obs& obs = recordOf({system, satellite.prn.number});
        t_bitReader& bits = satellite.rest;
        if (phases) {
            bits.skip(3); // data quality
            obs.*band.slipCount = bits.readInt(5);
            // RTCM 2 counts the phase against the range.
            obs.measValues[band.phaseSlot] = static_cast<double>(-bits.readSigned(32)) * kPhaseUnit;
        } else {
            bits.skip(8); // data quality, multipath error
            const int firstBandSlot = satellite.pCode ? kP1 : kC1;
            obs.measValues[message.band == 0 ? firstBandSlot : kP2] =
                static_cast<double>(bits.readUnsigned(32)) * kRangeUnit;
        }
    }
}

// New records are stamped with _time, those of GLONASS too, so the epoch must be set first.
t_obs& RTCM2_Obs::recordOf(t_prn prn) {
    const auto found = std::ranges::find(_records, prn, &t_obs::prn);
    if (found != _records.end()) {
        return *found;
    }
    return _records.emplace_back(t_obs{.satSys = prn.system,
                                       .satNum = prn.number,
                                       .GPSWeek = _time.gpsw(),
                                       .GPSWeeks = _time.gpssec()});
}

bool RTCM2_Obs::close(std::vector<t_obs>& out) {
    const bool complete = _gpsKinds.all();
    if (complete) {
        // Not earlier, because the L1 range may arrive after the phases.
        std::ranges::for_each(_records, resolvePhases);
        out.insert(out.end(), _records.begin(), _records.end());
    }
    _records.clear();
    _gpsKinds.reset();
    _glonassKinds.reset();
    return complete;
}

} // namespace rtcm2
