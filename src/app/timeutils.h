#pragma once

// Modified Julian dates of the Gregorian calendar.

/// The MJD of a date; a fraction of `day` is carried into the result.
double djul(long year, long month, double day);
/// GPS week and seconds of week of an MJD.
void jdgp(double mjd, double& secOfWeek, long& week);
/// The date of an MJD; `day` carries its fraction.
void jmt(double mjd, long& year, long& month, double& day);
