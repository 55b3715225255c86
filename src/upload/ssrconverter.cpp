/*
 * Computes, for each satellite of an epoch, how far the broadcast ephemeris is from the precise
 * orbit and clock, and encodes the differences by system. convert() chooses an ephemeris, has the
 * correction computed, and collects what fits into a message. With separate orbit messages, _pins
 * carries the choice of ephemeris from an orbit epoch to the clock epochs after it, so epochs must
 * be converted in the order of their times.
 */
#include "upload/ssrconverter.h"

#include "app/ruxconst.h"
#include "corrections/orbitcorrection.h"
#include "corrections/ssrstream.h"

#include <algorithm>
#include <cmath>

namespace {

/// The time that users are given to receive a new ephemeris before corrections refer to it.
constexpr double kEphemerisHoldOffSec = 60.0;

/// How the biases of a system's signals follow from P1-C1 and P1-P2, given that the clocks refer to
/// the ionosphere-free combination aL1 P1 + aL2 P2.
struct t_biasRule {
    // The weights add up to 1, so the combination leaves a range that is common to both signals
    // unchanged.
    double aL1, aL2;
    int typeP1, typeC1, typeP2; ///< DF380, DF381
};
constexpr t_biasRule kGpsBiases = {2.54572778, -1.54572778, 2, 0, 11};
constexpr t_biasRule kGlonassBiases = {2.53125, -1.53125, 1, 0, 3};

Bias::t_satellite codeBiases(const t_rtnetSatellite& sat) {
    const t_biasRule& rule = sat.prn.system == 'G' ? kGpsBiases : kGlonassBiases;
    const auto entry = [](int codeType, double bias) {
        // Far beyond what the message holds, but within the range of a float.
        constexpr double kLimitM = 1e6;
        return Bias::t_codeBias{codeType, static_cast<float>(std::clamp(bias, -kLimitM, kLimitM))};
    };
    // The biases of P1 and P2 must cancel in the combination. For GPS, biasP1P2 = 1 gives P1
    // 1.54572778 and P2 2.54572778, and 2.54572778 * 1.54572778 - 1.54572778 * 2.54572778 = 0.
    const double p1 = -rule.aL2 * sat.biasP1P2;
    return {sat.prn.number,
            {entry(rule.typeP1, p1), entry(rule.typeC1, sat.biasP1C1 + p1),
             entry(rule.typeP2, rule.aL1 * sat.biasP1P2)}};
}

} // namespace

t_ssrConverter::t_result t_ssrConverter::convert(const t_rtnetEpoch& epoch, const t_ephStore& store,
                                                 const ruxTime& now) {
    // With a sampling of 60, second 120 is an orbit epoch and second 125 is not. The 0 is tested
    // apart because fmod(x, 0) is NaN, which equals nothing.
    const bool orbitEpoch = _options.orbitSampling == 0.0 ||
                            std::fmod(epoch.time.gpssec(), _options.orbitSampling) == 0.0;
    t_result result;
    std::map<char, t_systemRecords> systems;
    for (const t_rtnetSatellite& sat : epoch.satellites) {
        const t_ephPair* pair = store.find(sat.prn);
        const t_ephPtr eph = pair ? chooseEph(*pair, orbitEpoch, now) : nullptr;
        const auto correction = eph ? processSatellite(*eph, epoch.time, sat) : std::nullopt;
        if (!correction) {
            continue;
        }
        // Added before the test of the message ranges, so a satellite whose correction does not
        // fit still reaches the product files.
        result.satellites.push_back(sat);

        const bool fits = fitsMessage(*correction, {sat.prn.system, e_ssrContent::combined});
        t_pin& pin = _pins[sat.prn];
        // At an orbit epoch the choice is renewed, together with whether the orbit goes out. If it
        // does not fit, the satellite has no clock messages either until a later orbit epoch
        // brings one that fits, since a clock correction is of no use without its orbit.
        if (orbitEpoch) {
            pin = {eph, fits};
        }
        if (fits && pin.orbitSent) {
            systems[sat.prn.system].corrections.push_back(*correction);
            systems[sat.prn.system].biases.push_back(codeBiases(sat));
        }
    }
    encode(systems, epoch.time, orbitEpoch, result);
    return result;
}

t_ephPtr t_ssrConverter::chooseEph(const t_ephPair& pair, bool orbitEpoch,
                                   const ruxTime& now) const {
    if (orbitEpoch) {
        // An ephemeris received 20 s ago gives way to the previous one; at 60 s it is used. It is
        // also used when there is no previous one, or when its reception time is unknown.
        const ruxTime& received = pair.last->receptDateTime();
        const bool tooNew = received.valid() && now - received < kEphemerisHoldOffSec;
        return tooNew && pair.prev ? pair.prev : pair.last;
    }
    const auto pin = _pins.find(pair.last->prn());
    // Between orbit messages the pinned ephemeris is kept even if a newer one has come. Once it is
    // neither of the two in the store, the satellite is left out until the next orbit epoch.
    const bool stillStored =
        pin != _pins.end() && (pin->second.eph == pair.last || pin->second.eph == pair.prev);
    return stillStored ? pin->second.eph : nullptr;
}

std::optional<ClockOrbit::t_satellite>
t_ssrConverter::processSatellite(const t_eph& eph, const ruxTime& time,
                                 const t_rtnetSatellite& sat) const {
    const ruxTime laterTime = time + sat.dT;
    // Both states come from the same ephemeris, so that their difference holds the drift of this
    // correction and no jump between ephemerides.
    const auto broadcast = stateWithinADay(eph, time);
    const auto laterBroadcast = stateWithinADay(eph, laterTime);
    if (!broadcast || !laterBroadcast) {
        return std::nullopt;
    }
    const Vector3 offset = _options.centreOfMass ? Vector3::Zero() : sat.antennaOffset;
    const auto difference = [&](const t_satState& state, const ruxTime& at,
                                const Vector3& precise) {
        // The offset is added in the frame of the RTNet positions, before the change to the target
        // frame.
        const Vector3 target = _options.frame.crdTrafo(at.gpsw(), precise + offset);
        return orbitComponents(state, state.position - target);
    };
    const Vector3 rao = difference(*broadcast, time, sat.position);
    const Vector3 laterRao = difference(*laterBroadcast, laterTime, sat.laterPosition);
    // The rate is the change over dT: a component that goes from 0.50 m to 0.52 m in 10 s gives
    // 0.002 m/s. The orbit part is broadcast minus precise, but the clock part is precise minus
    // broadcast, brought from seconds to metres by the speed of light.
    return makeCorrection(eph, rao, (laterRao - rao) / sat.dT,
                          (sat.clock + sat.relativity - broadcast->clock) * t_CST::c);
}

void t_ssrConverter::encode(const std::map<char, t_systemRecords>& systems, const ruxTime& time,
                            bool orbitEpoch, t_result& result) const {
    // Collected apart, so that the biases follow the orbits and clocks of all systems.
    std::string biasMessages;
    // Messages sent apart say which of them belong to one epoch; the GLONASS clocks end it.
    const bool glonassFollows = systems.contains('R');
    for (const auto& [system, records] : systems) {
        t_ssrHeader header = {.messageType = {system, e_ssrContent::codeBias},
                              .epochTime = ssrEpochTime(system, time)};
        biasMessages += MakeBias({header, records.biases});

        header.iodSSR = _options.iodSSR;
        header.providerID = _options.providerID;
        header.solutionID = _options.solutionID;
        // The header is captured by reference, so a flag that is changed between two calls shows
        // in the next message.
        const auto message = [&header, &sats = records.corrections](e_ssrContent content) {
            header.messageType.content = content;
            return MakeClockOrbit({header, sats});
        };
        if (_options.orbitSampling == 0.0) {
            result.messages += message(e_ssrContent::combined);
        } else {
            header.moreMessagesFollow = true;
            const std::string orbits = orbitEpoch ? message(e_ssrContent::orbit) : "";
            // With GPS and GLONASS at an orbit epoch, the flag is set in the GPS orbits, GPS
            // clocks and GLONASS orbits, and clear in the GLONASS clocks. This relies on the map
            // visiting 'G' before 'R'.
            header.moreMessagesFollow = system == 'G' && glonassFollows;
            // The orbits are in both strings: in messages as part of the epoch, and here so that
            // the upload can still send them if a clock epoch replaces the buffer too early.
            result.orbitMessages += orbits;
            result.messages += orbits + message(e_ssrContent::clock);
        }
    }
    result.messages += biasMessages;
}
