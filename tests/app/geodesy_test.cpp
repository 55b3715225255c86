/*
 * Checks the coordinate conversions at points whose results can be found by hand, and one
 * Runge-Kutta step against the exact solution.
 */
#include "app/geodesy.h"
#include "app/ruxconst.h"

#include <gtest/gtest.h>

TEST(Geodesy, FindsThePlaceOnTheEllipsoid) {
    const t_ellipsoidal ell = xyz2ell({3000000, 1000000, 5500000});
    EXPECT_TRUE(ell.converged);
    EXPECT_NEAR(ell.latitude, 1.0518980465, 1e-10);
    EXPECT_NEAR(ell.longitude, 0.3217505544, 1e-10);
    EXPECT_NEAR(ell.height, -17756.348, 1e-3);
    // On the polar axis and at the centre, x and y are both 0, which leaves the longitude
    // undefined.
    EXPECT_FALSE(xyz2ell({0, 0, 6356752}).converged);
    EXPECT_FALSE(xyz2ell({0, 0, 0}).converged);
}

TEST(Geodesy, LocalAndOrbitFramesPointTheRightWay) {
    // Here up is +y, east is -x and north is +z, so (1, 2, 3) becomes north 3, east -1, up 2.
    const Vector3 station(0, t_CST::aell, 0); // on the equator at 90 degrees east
    EXPECT_TRUE(xyz2neu(xyz2ell(station), {1, 2, 3}).isApprox(Vector3(3, -1, 2)));
    EXPECT_TRUE(neu2xyz(xyz2ell(station), {3, -1, 2}).isApprox(Vector3(1, 2, 3)));

    const t_topocentric west = topos(station, station + Vector3(1000, -1000, 0));
    EXPECT_NEAR(west.elevation * kDegPerRad, -45.0, 1e-9);
    EXPECT_NEAR(west.azimuth * kDegPerRad, -90.0, 1e-9);

    const Vector3 velocity(0, 0, 3900);
    // Radial is +y and along-track +z, so cross-track, their vector product, is +x.
    EXPECT_TRUE(XYZ_to_RSW(station, velocity, {1, 2, 3}).isApprox(Vector3(2, 3, 1)));
    EXPECT_TRUE(RSW_to_XYZ(station, velocity, {2, 3, 1}).isApprox(Vector3(1, 2, 3)));
}

TEST(Geodesy, RungeKuttaIsOfFourthOrder) {
    const auto growth = [](double x, double y) { return x + y; }; // y = 2 exp(x) - x - 1
    // The error of one fourth-order step is about 2 * 0.1^5 / 120 = 1.7e-7, just within the
    // tolerance; third order would miss by about 8e-6.
    EXPECT_NEAR(rungeKutta4(0.0, 1.0, -0.1, growth), 2 * std::exp(-0.1) - 0.9, 2e-7);
}
