#pragma once

#include "corrections/ephemeris.h"

/// The periodic effect of the orbit's eccentricity on a satellite's clock [s].
double relativisticClockTerm(const t_satState& state);

/// Position, velocity and clock from broadcast elements (IS-GPS-200, table 20-IV), or nothing when
/// they are not finite.
///
/// `gm` is the system's gravitational constant [m^3/s^2], `toe` the time of ephemeris [s of week];
/// `sinceToe` and `sinceToc` are the seconds since the times of ephemeris and of clock.
std::optional<t_satState> keplerState(const t_keplerElements& k, double gm, double toe,
                                      double sinceToe, double sinceToc);
