#pragma once

// Writes the correction lines that corrections/corr.h describes and reads. No line has a line end.

#include "app/prn.h"
#include "app/ruxtime.h"
#include "corrections/clock_orbit_rtcm.h"

#include <string>
#include <vector>

/// Correction lines that share their epoch.
struct t_corrEpoch {
    ruxTime time;
    std::vector<std::string> lines;
};

/// "1060 2 2111 345600.0 G05"
std::string corrLineHead(int messageType, int updateInterval, const ruxTime& time, t_prn prn);

/// What follows the head in a line of orbits, clocks or accuracy: the IOD and the values.
std::string corrLineBody(const ClockOrbit::t_satellite& sat, e_ssrContent content);
/// What follows the head in a line of code biases: their number, and each with its signal.
std::string corrLineBody(const Bias::t_satellite& sat);
