#pragma once

// Corrections travel through the program as lines of text, one a satellite and message type:
//
//   type  update-interval  GPS-week  GPS-seconds  satellite  columns-of-the-type...
//
// Lines that begin with "!" are comments. Behind the application's correction buffer each line
// ends with a blank and the station id of its stream.

#include "app/prn.h"
#include "app/ruxtime.h"
#include "support/matrix.h"

#include <optional>
#include <span>
#include <string_view>

/// The five words with which every correction line begins.
struct t_corrHead {
    static constexpr std::size_t kNumWords = 5;

    int messageType = 0;
    ruxTime time;
    t_prn prn;

    /// From the words of a line. Nothing for a comment, or when a word cannot be read.
    static std::optional<t_corrHead> read(std::span<const std::string_view> words);
};

/// The orbit and clock correction of one satellite, as the lines read so far have left it.
class t_corr {
public:
    /// Whether lines of a type hold orbits or clocks, rather than biases or accuracies.
    static bool relevantMessageType(int msgType);

    /// Takes over what the line's type carries; a missing or unreadable value is 0. The result is
    /// 0, or -1 with nothing changed for a comment, another type or an unreadable head.
    int readLine(std::string_view line);
    bool ready() const { return tRao.valid() && tClk.valid(); }

    t_prn prn;
    ruxTime tClk;                        ///< epoch of the clock terms; unset while there are none
    ruxTime tRao;                        ///< epoch of the orbit terms, likewise
    int iod = 0;                         ///< of the ephemeris that the orbit terms refer to
    double dClk = 0.0;                   ///< [s]
    double dotDClk = 0.0;                ///< [s/s]
    double dotDotDClk = 0.0;             ///< [s/s^2]
    double hrClk = 0.0;                  ///< high-rate clock [s]
    Vector3 rao = Vector3::Zero();       ///< radial, along-track, cross-track [m]
    Vector3 dotRao = Vector3::Zero();    ///< [m/s]
    Vector3 dotDotRao = Vector3::Zero(); ///< [m/s^2]
};
