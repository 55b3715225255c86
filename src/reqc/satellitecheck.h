#pragma once

// The quality of one satellite's observations: multipath, signal strength, slips and gaps, over
// windows of ten minutes that start every 30 seconds.

#include "decoders/observation.h"
#include "reqc/plotdata.h"

#include <functional>
#include <optional>
#include <span>

/// One satellite at one epoch.
struct t_oneObs {
    struct t_frequency {
        bool hasPhase = false;
        bool slip = false; ///< flagged in the file
        int SNR = 0;       ///< strength class, 1 to 9; 0 for none
        /// [m] code multipath combination, with the phases' ambiguities still in it
        std::optional<double> MP;
    };

    /// Nothing when the observation gives neither a multipath value nor a signal strength.
    static std::optional<t_oneObs> from(const t_obs& obs);

    ruxTime time;
    std::array<t_frequency, 2> frequencies;
};

/// How the windows lie on records that come at a nominal interval.
struct t_windowScheme {
    explicit t_windowScheme(double intervalSeconds);

    double interval;    ///< [s]
    std::size_t step;   ///< records from one window's start to the next, at least 1
    std::size_t length; ///< records, at least 2
};

/// A satellite's azimuth and zenith distance at a time; nothing when they are not known.
using t_skyPosition = std::function<std::optional<t_polarPoint>(const ruxTime&)>;

/// The time axis of the plots.
inline double mjdHours(const ruxTime& time) {
    return time.mjddec() * 24.0;
}

/// Adds the windows of one satellite to `plots`, and gives the number of jumps in its multipath
/// combinations, which are taken for cycle slips.
int checkSatellite(t_prn prn, std::span<const t_oneObs> records, const t_windowScheme& scheme,
                   const t_skyPosition& skyPosition, t_plotData& plots);
