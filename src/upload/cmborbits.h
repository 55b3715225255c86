#pragma once

// Before clocks can be combined, all centres must speak of the same ephemeris and the same orbit.

#include "upload/cmbcorr.h"

/// Makes a correction refer to `last`, so that the corrected orbit and clock stay the same. The
/// result is a note for the log, or nothing when one of the ephemerides gives no position.
std::optional<std::string> switchToLastEph(const t_ephPtr& last, cmbCorr& corr);

/// Drops the orbits that are far from the mean of all centres, the worst of a satellite first, and
/// the satellites that fewer than two centres are left with.
void checkOrbits(cmbEpoch& corrs, t_cmbLog& log);
