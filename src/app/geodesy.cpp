/*
 * Converts positions and differences between Cartesian, ellipsoidal, north-east-up and orbital
 * frames. Two helpers build rotation matrices from unit vectors; the public functions multiply by
 * such a matrix in one direction and by its transpose in the other, since the transpose of a
 * rotation is its inverse. A receiver given in Cartesian form first goes through xyz2ell(), whose
 * latitude and longitude orient the local frame. Nothing is kept between calls.
 */
#include "app/geodesy.h"

#include "app/ruxconst.h"

#include <cmath>

namespace {

constexpr double kA = t_CST::aell;
constexpr double kB = kA * (1.0 - 1.0 / t_CST::fInv);
constexpr double kE2 = (kA * kA - kB * kB) / (kA * kA);
constexpr double kSecondE2 = (kA * kA - kB * kB) / (kB * kB);

constexpr int kMaxIterations = 100;
// On the ground 1e-11 rad is about 0.06 mm, so latitude and height both settle to well below a
// millimetre.
constexpr double kLatitudeToleranceRad = 1e-11;
constexpr double kHeightToleranceM = 1e-5;

double primeVerticalRadius(double latitude) {
    const double sine = std::sin(latitude);
    return kA / std::sqrt(1.0 - kE2 * sine * sine);
}

/// The rows are the unit vectors north, east and up.
Matrix3 localFrame(const t_ellipsoidal& ell) {
    const double sp = std::sin(ell.latitude);
    const double cp = std::cos(ell.latitude);
    const double sl = std::sin(ell.longitude);
    const double cl = std::cos(ell.longitude);
    return Matrix3{{-sp * cl, -sp * sl, cp}, {-sl, cl, 0.0}, {cp * cl, cp * sl, sp}};
}

/// The columns are the unit vectors radial, along-track and cross-track.
Matrix3 orbitFrame(const Vector3& rr, const Vector3& vv) {
    const Vector3 along = vv.normalized();
    const Vector3 cross = rr.cross(vv).normalized();
    Matrix3 frame;
    // The radial vector completes a right-handed set: with the position along x and the velocity
    // along y, cross is z and y × z gives x. It is perpendicular to the velocity, so on an
    // eccentric orbit it can differ from the direction of `rr`. Position and velocity must not be
    // parallel, or no orbital plane is defined.
    frame << along.cross(cross), along, cross;
    return frame;
}

} // namespace

t_ellipsoidal xyz2ell(const Vector3& xyz) {
    const double s = xyz.head<2>().norm();

    // Bowring's start value is good enough near the surface; an orbit needs a few more rounds.
    const double theta = std::atan(xyz.z() * kA / (s * kB));
    t_ellipsoidal ell;
    ell.latitude = std::atan((xyz.z() + kSecondE2 * kB * std::pow(std::sin(theta), 3)) /
                             (s - kE2 * kA * std::pow(std::cos(theta), 3)));
    ell.longitude = std::atan2(xyz.y(), xyz.x());
    ell.height = s / std::cos(ell.latitude) - primeVerticalRadius(ell.latitude);

    // Each round takes the height from the previous latitude, then the latitude from that new
    // height.
    for (int i = 0; i < kMaxIterations && !ell.converged; ++i) {
        const t_ellipsoidal previous = ell;
        const double radius = primeVerticalRadius(previous.latitude);
        ell.height = s / std::cos(previous.latitude) - radius;
        ell.latitude = std::atan(xyz.z() / s / (1.0 - kE2 * radius / (radius + ell.height)));
        // On the rotation axis `s` is 0 and the divisions above break down; the first condition
        // then keeps `converged` false through all rounds.
        ell.converged = s > 0.0 &&
                        std::abs(ell.latitude - previous.latitude) <= kLatitudeToleranceRad &&
                        std::abs(ell.height - previous.height) <= kHeightToleranceM;
    }
    return ell;
}

Vector3 xyz2neu(const t_ellipsoidal& ell, const Vector3& xyz) {
    return localFrame(ell) * xyz;
}

Vector3 neu2xyz(const t_ellipsoidal& ell, const Vector3& neu) {
    return localFrame(ell).transpose() * neu;
}

t_topocentric topos(const Vector3& receiver, const Vector3& satellite) {
    return topos(xyz2ell(receiver), satellite - receiver);
}

t_topocentric topos(const t_ellipsoidal& receiver, const Vector3& toSatellite) {
    const Vector3 neu = xyz2neu(receiver, toSatellite);
    // The rotation leaves the length unchanged, so the range needs no local frame. East goes first
    // into atan2 for the azimuth: a satellite due east gives pi/2.
    return {.range = toSatellite.norm(),
            .elevation = std::atan2(neu.z(), neu.head<2>().norm()),
            .azimuth = std::atan2(neu.y(), neu.x())};
}

Vector3 XYZ_to_RSW(const Vector3& rr, const Vector3& vv, const Vector3& xyz) {
    return orbitFrame(rr, vv).transpose() * xyz;
}

Vector3 RSW_to_XYZ(const Vector3& rr, const Vector3& vv, const Vector3& rsw) {
    return orbitFrame(rr, vv) * rsw;
}
