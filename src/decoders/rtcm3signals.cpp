/*
 * Holds the constant tables that tie system letters, satellite numbers and MSM signal ids to codes
 * and carriers, and searches them. The tables are built at compile time and last as long as the
 * program, so callers may keep the pointers they get. The order and the satellite counts in
 * kSystems also define the numbering of rtcm3SatelliteIndex.
 */
#include "decoders/rtcm3signals.h"

#include "app/ruxconst.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

using enum e_bandGroup;

// The channels are evenly spaced, so channel 0 and the step to channel 1 describe them all.
constexpr t_carrier glonassCarrier(double (*frequency)(char, int), std::uint32_t lockLostBit) {
    return {frequency('R', 0), frequency('R', 1) - frequency('R', 0), lockLostBit};
}

constexpr t_carrier kL1 = {t_CST::freq1, 0.0, kLockLostL1};
constexpr t_carrier kL2 = {t_CST::freq2, 0.0, kLockLostL2};
constexpr t_carrier kL5 = {t_CST::freq5, 0.0, kLockLostL5};
constexpr t_carrier kG1 = glonassCarrier(t_CST::f1, kLockLostL1);
constexpr t_carrier kG2 = glonassCarrier(t_CST::f2, kLockLostL2);
constexpr t_carrier kE6 = {1278.75e6, 0.0, kLockLostL6};
constexpr t_carrier kE5b = {1207.14e6, 0.0, kLockLostL7};
constexpr t_carrier kE5ab = {1191.795e6, 0.0, kLockLostL8};
// The frequency of L1, but with a lock bit of its own, so that a loss on this signal is not taken
// for one on 1C.
constexpr t_carrier kSaif = {t_CST::freq1, 0.0, kLockLostSaif};
// Shares the lock bit of L2 because its signal 2I is stored in the group l2Civil.
constexpr t_carrier kB1 = {1561.098e6, 0.0, kLockLostL2};
constexpr t_carrier kB3 = {1268.52e6, 0.0, kLockLostL6};

// RTCM 10403.3, tables 3.5-91 to 3.5-108.

constexpr auto kGpsSignals = std::to_array<t_rtcm3Signal>({
    {2, "1C", l1, kL1},
    {3, "1P", l1P, kL1},
    {4, "1W", l1P, kL1},
    {8, "2C", l2Civil, kL2},
    {9, "2P", l2P, kL2},
    {10, "2W", l2P, kL2},
    {15, "2S", l2Civil, kL2},
    {16, "2L", l2Civil, kL2},
    {17, "2X", l2Civil, kL2},
    {22, "5I", l5, kL5},
    {23, "5Q", l5, kL5},
    {24, "5X", l5, kL5},
    {30, "1S", l1Civil, kL1},
    {31, "1L", l1Civil, kL1},
    {32, "1X", l1Civil, kL1},
});

constexpr auto kGlonassSignals = std::to_array<t_rtcm3Signal>({
    {2, "1C", l1, kG1},
    {3, "1P", l1P, kG1},
    {8, "2C", l2Civil, kG2},
    {9, "2P", l2P, kG2},
});

constexpr auto kGalileoSignals = std::to_array<t_rtcm3Signal>({
    {2, "1C", l1, kL1},
    {4, "1B", l1, kL1},
    {5, "1X", l1, kL1},
    {8, "6C", l6, kE6},
    {10, "6B", l6, kE6},
    {14, "7I", l7, kE5b},
    {15, "7Q", l7, kE5b},
    {16, "7X", l7, kE5b},
    {18, "8I", l8, kE5ab},
    {19, "8Q", l8, kE5ab},
    {20, "8X", l8, kE5ab},
    {22, "5I", l5, kL5},
    {23, "5Q", l5, kL5},
    {24, "5X", l5, kL5},
});

constexpr auto kQzssSignals = std::to_array<t_rtcm3Signal>({
    {2, "1C", l1, kL1},
    {6, "1Z", l1Saif, kSaif},
    {9, "6S", l6, kE6},
    {10, "6L", l6, kE6},
    {11, "6X", l6, kE6},
    {15, "2S", l2Civil, kL2},
    {16, "2L", l2Civil, kL2},
    {17, "2X", l2Civil, kL2},
    {22, "5I", l5, kL5},
    {23, "5Q", l5, kL5},
    {24, "5X", l5, kL5},
    {30, "1S", l1Civil, kL1},
    {31, "1L", l1Civil, kL1},
    {32, "1X", l1Civil, kL1},
});

constexpr auto kBeidouSignals = std::to_array<t_rtcm3Signal>({
    {2, "2I", l2Civil, kB1},
    {8, "6I", l6, kB3},
    {14, "7I", l7, kE5b},
});

// The columns are letter, MSM base, first number, number of satellites and signals. SBAS shares
// the GPS signal table and covers the numbers 20 to 58. Reordering or resizing a row changes the
// satellite indices of all rows after it.
constexpr auto kSystems = std::to_array<t_rtcm3System>({
    {'G', 1070, 1, kNumGpsSatellites, kGpsSignals},
    {'R', 1080, 1, kNumGlonassSlots, kGlonassSignals},
    {'E', 1090, 1, 52, kGalileoSignals},
    {'S', 1100, 20, 39, kGpsSignals},
    {'J', 1110, 1, 10, kQzssSignals},
    {'C', 1120, 1, 63, kBeidouSignals},
});

// Arrays sized by kNumRtcm3Satellites hold every index only while this sum agrees. The last four
// rows make 164, which leaves 56 for GPS and GLONASS.
static_assert(std::accumulate(kSystems.begin(), kSystems.end(), 0, [](int sum, const auto& system) {
                  return sum + system.numSatellites;
              }) == kNumRtcm3Satellites);

} // namespace

// Outside GLONASS the step is 0, so the channel has no effect. The 1278.75 MHz of kE6 give about
// 0.234 m.
double t_carrier::wavelength(int glonassChannel) const {
    return t_CST::c / (frequency + glonassChannel * channelStep);
}

const t_rtcm3Signal* t_rtcm3System::signal(int id) const {
    const auto found = std::ranges::find(signalTable, id, &t_rtcm3Signal::id);
    return found == signalTable.end() ? nullptr : &*found;
}

std::span<const t_rtcm3System> rtcm3Systems() {
    return kSystems;
}

const t_rtcm3System* rtcm3System(char letter) {
    const auto* found = std::ranges::find(kSystems, letter, &t_rtcm3System::letter);
    return found == kSystems.end() ? nullptr : found;
}

// Lines the systems up one after another without gaps: the counts of the systems in front, plus
// the offset within its own. Galileo 1 gets 56, SBAS 20 gets 108, and BeiDou 63 gets 219, the
// highest index.
std::optional<int> rtcm3SatelliteIndex(t_prn prn) {
    int first = 0;
    for (const t_rtcm3System& system : kSystems) {
        // Both ends of the range are tested, so a number outside its system never runs into the
        // indices of the next one.
        if (system.letter == prn.system && prn.number >= system.firstNumber &&
            prn.number < system.firstNumber + system.numSatellites) {
            return first + prn.number - system.firstNumber;
        }
        first += system.numSatellites;
    }
    return std::nullopt;
}
