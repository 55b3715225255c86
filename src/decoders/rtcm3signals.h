#pragma once

// The satellite systems and signals of RTCM 3 observation messages that the program decodes.

#include "decoders/observation.h"

#include <optional>
#include <span>

/// The distance that light travels in a millisecond: the unit of ranges in RTCM 3 [m].
constexpr double kLightMillisecond = 299792.458;
/// GLONASS frequency channels are sent with this added (DF040, DF419).
constexpr int kGlonassChannelOffset = 7;

/// A carrier frequency.
struct t_carrier {
    double frequency;          ///< [Hz]
    double channelStep;        ///< between GLONASS channels [Hz]
    std::uint32_t lockLostBit; ///< in t_obs::dataFlags2

    double wavelength(int glonassChannel) const;
};

struct t_rtcm3Signal {
    int id;           ///< position in the MSM signal mask, from 1
    const char* code; ///< RINEX 3 band and attribute
    e_bandGroup group;
    t_carrier carrier;
};

struct t_rtcm3System {
    char letter;
    int msmBase;     ///< the message number of MSM n is msmBase + n
    int firstNumber; ///< of the satellite in the first position of the MSM satellite mask
    int numSatellites;
    std::span<const t_rtcm3Signal> signalTable; ///< by rising id

    /// Null for a signal that is not decoded.
    const t_rtcm3Signal* signal(int id) const;
};

/// In the order of their message numbers.
std::span<const t_rtcm3System> rtcm3Systems();
/// Null for a letter that names none.
const t_rtcm3System* rtcm3System(char letter);

constexpr int kNumRtcm3Satellites = 220;
/// A number below kNumRtcm3Satellites for each satellite of those systems, and none for any other.
std::optional<int> rtcm3SatelliteIndex(t_prn prn);
