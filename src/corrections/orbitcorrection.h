#pragma once

// The steps that turn precise orbits and clocks into corrections of the broadcast ones.

#include "corrections/clock_orbit_rtcm.h"
#include "corrections/ephemeris.h"

/// The broadcast state at a time that came from outside. Nothing if that is more than a day from
/// the ephemeris: the state would mean nothing, and for GLONASS take long to compute.
std::optional<t_satState> stateWithinADay(const t_eph& eph, const ruxTime& time);

/// An Earth-fixed difference in the radial, along-track and cross-track axes of a broadcast orbit.
Vector3 orbitComponents(const t_satState& broadcast, const Vector3& difference);

/// `rao` [m] and `dotRao` [m/s] are broadcast minus precise; `clock` [m] has the opposite sign.
ClockOrbit::t_satellite makeCorrection(const t_eph& eph, const Vector3& rao, const Vector3& dotRao,
                                       double clock);
