#pragma once

// The state-space messages 1057 to 1068 of GPS and GLONASS (RTCM 10403.3, section 3.5.13).
// A record holds one message.

#include "support/bits.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

/// What a message carries, in the order of a system's six message numbers.
enum class e_ssrContent { orbit, clock, codeBias, combined, ura, highRateClock };

/// What a message number stands for.
struct t_ssrType {
    char system = 'G'; ///< G or R
    e_ssrContent content = e_ssrContent::combined;

    /// Nothing outside 1057 to 1068.
    static std::optional<t_ssrType> fromNumber(int messageNumber);
    int number() const;

    bool hasOrbit() const {
        return content == e_ssrContent::orbit || content == e_ssrContent::combined;
    }
    bool hasClock() const {
        return content == e_ssrContent::clock || content == e_ssrContent::combined;
    }
};

struct t_ssrHeader {
    t_ssrType messageType;
    int epochTime = 0;      ///< [s] of the GPS week, or of the GLONASS day
    int updateInterval = 0; ///< the code of DF391, not seconds
    bool moreMessagesFollow = false;
    int satRefDatum = 0; ///< only in messages with orbits
    int iodSSR = 0;
    int providerID = 0;
    int solutionID = 0;
};

/// Any message but the code biases. Each type fills its own fields and leaves the others 0.
struct ClockOrbit {
    struct t_satellite {
        int ID = 0;                      ///< GPS PRN or GLONASS slot
        int IOD = 0;                     ///< of the broadcast ephemeris that is corrected
        double URA = 0.0;                ///< [m]
        double hrClock = 0.0;            ///< [m]
        double deltaRadial = 0.0;        ///< [m]
        double deltaAlongTrack = 0.0;    ///< [m]
        double deltaCrossTrack = 0.0;    ///< [m]
        double dotDeltaRadial = 0.0;     ///< [m/s]
        double dotDeltaAlongTrack = 0.0; ///< [m/s]
        double dotDeltaCrossTrack = 0.0; ///< [m/s]
        double deltaClockC0 = 0.0;       ///< [m]
        double deltaClockC1 = 0.0;       ///< [m/s]
        double deltaClockC2 = 0.0;       ///< [m/s^2]
    };

    t_ssrHeader header;
    std::vector<t_satellite> sat;
};

/// Message 1059 or 1065.
struct Bias {
    static constexpr std::size_t kMaxCodeBiases = 10;

    struct t_codeBias {
        int codeType = 0;  ///< signal and tracking mode, DF380 or DF381
        float bias = 0.0F; ///< [m]
    };
    struct t_satellite {
        int ID = 0;
        std::vector<t_codeBias> codeBias;
    };

    t_ssrHeader header;
    std::vector<t_satellite> sat;
};

using t_ssrMessage = std::variant<ClockOrbit, Bias>;

/// Decodes the message of one frame; nothing for another number or a message that ends too early.
/// What exceeds 32 GPS or 24 GLONASS satellites, or kMaxCodeBiases, is read past.
std::optional<t_ssrMessage> GetClockOrbitBias(t_byteSpan message);

/// The frame of a record. Values are truncated towards zero, and a satellite with a value that its
/// field cannot hold is left out. Empty when no satellite remains.
std::string MakeClockOrbit(const ClockOrbit& co);
std::string MakeBias(const Bias& b);
/// Whether MakeClockOrbit() would send a satellite in a message of this type.
bool fitsMessage(const ClockOrbit::t_satellite& sat, t_ssrType type);

/// The 6-bit code of the user range accuracy (DF389) in metres, and the smallest code that covers
/// a value. Both are 0 for "unknown".
double URAToValue(int ura);
int ValueToURA(double value);
