/*
 * Turns a raw observation record into ionosphere-free code and phase, and keeps an epoch's
 * satellites sorted. bandsOf() chooses two frequencies and the signals to try on each, codeOf()
 * and phaseOf() take the first one measured, and fromObs() combines the four values. Position and
 * clock stay zero there, for the caller to fill in.
 */
#include "ppp/epodata.h"

#include "app/ruxconst.h"
#include "decoders/observation.h"
#include "ppp/ionofree.h"

#include <algorithm>
#include <span>

namespace {

using enum e_bandGroup;

/// A signal that may serve on one frequency, and the bias of its code.
struct t_signal {
    e_bandGroup group;
    double t_bias::*bias = nullptr;
};

// Each list is in the order of preference.
constexpr t_signal kFirst[] = {{l1P, &t_bias::p1}, {l1, &t_bias::c1}};
// l2Civil has no field in t_bias, so its code is used as measured. bandsOf() admits that code for
// GLONASS alone; the default systems may still take their phase from it.
constexpr t_signal kSecond[] = {{l2P, &t_bias::p2}, {l2Civil}};
constexpr t_signal kSecondPrecise[] = {{l2P, &t_bias::p2}};
constexpr t_signal kGalileoE1[] = {{l1}, {l1Civil}, {l1Saif}};
constexpr t_signal kGalileoE5a[] = {{l5}};

struct t_band {
    double frequency; ///< [Hz]
    std::span<const t_signal> codes;
    std::span<const t_signal> phases;
};

std::pair<t_band, t_band> bandsOf(const t_obs& obs) {
    // GLONASS frequencies depend on the channel, so slotNum must be set before: it decides both
    // the length of a cycle and the combination.
    const double f1 = t_CST::f1(obs.satSys, obs.slotNum);
    const double f2 = t_CST::f2(obs.satSys, obs.slotNum);
    switch (obs.satSys) {
    case 'E':
        return {{f1, kGalileoE1, kGalileoE1}, {t_CST::freq5, kGalileoE5a, kGalileoE5a}};
    case 'R':
        return {{f1, kFirst, kFirst}, {f2, kSecond, kSecond}};
    default:
        return {{f1, kFirst, kFirst}, {f2, kSecondPrecise, kSecond}};
    }
}

std::optional<double> codeOf(const t_obs& obs, const t_band& band, const t_bias& bias) {
    for (const t_signal& signal : band.codes) {
        // Zero stands for a missing value and gives the next signal in the list its turn.
        if (const double code = obs.measValues[obsSlot(signal.group, e_obsKind::code)];
            code != 0.0) {
            return signal.bias != nullptr ? code + bias.*signal.bias : code;
        }
    }
    return std::nullopt;
}

/// In metres.
std::optional<double> phaseOf(const t_obs& obs, const t_band& band) {
    for (const t_signal& signal : band.phases) {
        if (const double cycles = obs.measValues[obsSlot(signal.group, e_obsKind::phase)];
            cycles != 0.0) {
            return cycles * t_CST::c / band.frequency;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<t_satData> t_satData::fromObs(const t_obs& obs, const t_bias& bias) {
    const auto [first, second] = bandsOf(obs);
    const auto P1 = codeOf(obs, first, bias);
    const auto P2 = codeOf(obs, second, bias);
    const auto L1 = phaseOf(obs, first);
    const auto L2 = phaseOf(obs, second);
    if (!P1 || !P2 || !L1 || !L2) {
        return std::nullopt;
    }
    // lambda3 is ionoFree() of the wavelengths c / f1 and c / f2, which reduces to c / (f1 + f2):
    // about 0.107 m for GPS L1 and L2.
    return t_satData{.prn = obs.prn(),
                     .P3 = ionoFree(first.frequency, *P1, second.frequency, *P2),
                     .L3 = ionoFree(first.frequency, *L1, second.frequency, *L2),
                     .lambda3 = t_CST::c / (first.frequency + second.frequency)};
}

void t_epoData::put(const t_satData& satellite) {
    remove(satellite.prn);
    // With the old entry gone, this is the place that keeps the order; contains() searches by
    // halves and would miss satellites in an unsorted list.
    satData.insert(std::ranges::lower_bound(satData, satellite.prn, {}, &t_satData::prn),
                   satellite);
}

void t_epoData::remove(t_prn prn) {
    std::erase_if(satData, [prn](const t_satData& satellite) { return satellite.prn == prn; });
}

bool t_epoData::contains(t_prn prn) const {
    return std::ranges::binary_search(satData, prn, {}, &t_satData::prn);
}
