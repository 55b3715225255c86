#pragma once

// The Sun, the Moon and what follows from them. Times are modified Julian dates; at this precision
// GPS time serves for both terrestrial and universal time.

#include "support/matrix.h"

/// The Greenwich mean sidereal angle [rad], 0 to 2 pi.
double GMST(double mjd);
/// From the mean to the true equator and equinox of date.
Matrix3 NutMatrix(double mjd);
/// From the mean equator and equinox of one date to those of another.
Matrix3 PrecMatrix(double mjd1, double mjd2);

/// Low-precision Earth-fixed positions [m].
Vector3 Sun(double mjd);
Vector3 Moon(double mjd);

/// How far the solid Earth tide of degree 2 (IERS Conventions) moves the station at `xyz` [m].
Vector3 tides(const Vector3& sun, const Vector3& moon, const Vector3& xyz);

/// The body axes of a satellite in nominal attitude, as columns: z points to the Earth's centre,
/// y along the solar panels and x to the sunlit side.
Matrix3 satelliteAxes(const Vector3& satellite, const Vector3& sun);
