#pragma once

// Coordinate frames. Cartesian vectors are Earth-centred and Earth-fixed, in metres.

#include "support/matrix.h"

/// A place on the WGS 84 ellipsoid.
struct t_ellipsoidal {
    double latitude = 0.0;  ///< [rad]
    double longitude = 0.0; ///< [rad], -pi to pi
    double height = 0.0;    ///< [m]
    bool converged = false; ///< false on the rotation axis, where the values mean nothing
};

/// A satellite as seen from a receiver.
struct t_topocentric {
    double range = 0.0;     ///< [m]
    double elevation = 0.0; ///< [rad]
    double azimuth = 0.0;   ///< [rad] from north towards east, -pi to pi
};

t_ellipsoidal xyz2ell(const Vector3& xyz);

/// A Cartesian difference as north, east and up at a place, and back.
Vector3 xyz2neu(const t_ellipsoidal& ell, const Vector3& xyz);
Vector3 neu2xyz(const t_ellipsoidal& ell, const Vector3& neu);

t_topocentric topos(const Vector3& receiver, const Vector3& satellite);
/// The same for a caller that has the receiver's place already; `toSatellite` is the difference.
t_topocentric topos(const t_ellipsoidal& receiver, const Vector3& toSatellite);

/// A Cartesian difference as radial, along-track and cross-track components of the orbit with
/// position `rr` and velocity `vv`, and back.
Vector3 XYZ_to_RSW(const Vector3& rr, const Vector3& vv, const Vector3& xyz);
Vector3 RSW_to_XYZ(const Vector3& rr, const Vector3& vv, const Vector3& rsw);

/// One step of the classical fourth-order Runge-Kutta method: the state at xi + dx, where
/// der(x, y) is the derivative of the state y at x. The step may be negative.
template <typename State, typename Derivative>
State rungeKutta4(double xi, const State& yi, double dx, Derivative der) {
    const State k1 = der(xi, yi) * dx;
    const State k2 = der(xi + dx / 2.0, State(yi + k1 / 2.0)) * dx;
    const State k3 = der(xi + dx / 2.0, State(yi + k2 / 2.0)) * dx;
    const State k4 = der(xi + dx, State(yi + k3)) * dx;
    return yi + k1 / 6.0 + k2 / 3.0 + k3 / 3.0 + k4 / 6.0;
}
