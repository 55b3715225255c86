/*
 * Holds the numerical parts of the positioning against figures obtained another way: a textbook
 * gain formula, ranges computed from a known receiver, an eclipse, and geometries simple enough to
 * solve by hand. The tests share only the satellite constants of the two outlier tests, so they
 * may run in any order. Refused input counts as much as good input: the filter and the position
 * solution answer it with an empty value.
 */
#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "ppp/bancroft.h"
#include "ppp/kalman.h"
#include "ppp/observationmodel.h"
#include "ppp/outliers.h"
#include "ppp/ruxtides.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TEST(Kalman, EqualsTheConventionalUpdate) {
    Matrix AA(2, 3);
    AA << 1.0, 0.5, 0.0, -0.3, 1.0, 2.0;
    const Eigen::Vector2d ll(0.7, -1.1);
    const Eigen::Vector2d weights(4.0, 2500.0);
    Matrix3 before;
    before << 9.0, 1.0, -2.0, 1.0, 4.0, 0.5, -2.0, 0.5, 1e4;
    Eigen::Matrix2d innovation = AA * before * AA.transpose();
    // Weights are inverse variances: 4 and 2500 add 0.25 and 0.0004 to the diagonal.
    innovation.diagonal() += weights.cwiseInverse();
    const Matrix gain = before * AA.transpose() * innovation.inverse();

    SymmetricMatrix QQ = before;
    const auto dx = kalman(AA, ll, DiagonalMatrix(weights), QQ);
    EXPECT_TRUE(dx.value().isApprox(gain * ll, 1e-9));
    EXPECT_TRUE(QQ.isApprox(before - gain * AA * before, 1e-9));
    // Compared exactly, without a tolerance: symmetry up to rounding is not enough.
    EXPECT_EQ(QQ, QQ.transpose());
}

TEST(Kalman, AFailureLeavesTheCovariance) {
    // The first case makes the innovation variance -1 + 1 = 0, which cannot be inverted. In the
    // second it is a sound 2, and only the observation is bad.
    for (const auto& [variance, observed] : {std::pair(-1.0, 1.0), std::pair(1.0, double{NAN})}) {
        SymmetricMatrix QQ = Matrix::Constant(1, 1, variance);
        EXPECT_FALSE(kalman(Matrix::Ones(1, 1), ColumnVector::Constant(1, observed),
                            DiagonalMatrix(ColumnVector::Ones(1)), QQ));
        EXPECT_EQ(QQ(0, 0), variance);
    }
}

TEST(Bancroft, FindsPositionAndClockOrNothing) {
    const Vector3 receiver(4180000.0, 660000.0, 4756600.0);
    constexpr double kClock = -12345.0;
    std::vector<Vector4> satellites;
    for (const Vector3& towards : {Vector3(1, 0, 1), Vector3(1, 1, 0.3), Vector3(0, -1, 2),
                                   Vector3(2, -1, 0), Vector3(0, 1, 1), Vector3(3, 1, 2)}) {
        // Checked before each satellite is added, so the sizes 0 to 5 are tried, and a solution
        // must appear from the fourth on.
        EXPECT_EQ(bancroft(satellites).has_value(), satellites.size() >= 4);
        const Vector3 xyz = 26560e3 * towards.normalized();
        // The Earth's rotation, as the Sagnac term.
        const double range =
            (xyz - receiver).norm() + t_CST::omega / t_CST::c * xyz.cross(receiver).z();
        // The clock is a length in metres here, as it is simply added to the range.
        satellites.emplace_back(xyz.x(), xyz.y(), xyz.z(), range + kClock);
    }
    const Vector4 solution = bancroft(satellites).value();
    EXPECT_LT((solution.head<3>() - receiver).norm(), 0.005);
    EXPECT_NEAR(solution[3], kClock, 0.005);

    satellites[0][3] = NAN;
    EXPECT_FALSE(bancroft(satellites));
    EXPECT_FALSE(bancroft(std::vector<Vector4>(5, Vector4::Zero())));
}

TEST(SunAndMoon, MeetAtTheEclipseOfApril2024) {
    const double mjd = ruxTime("2024-04-08T18:17:20").mjddec();
    const Vector3 sun = Sun(mjd);
    EXPECT_NEAR(std::asin(sun.z() / sun.norm()) * kDegPerRad, 7.59, 0.05);
    // The frame turns with the Earth: 18:17:20 is 6.29 hours after noon, which puts the Sun near
    // 94.3 degrees west, and the equation of time accounts for the rest.
    EXPECT_NEAR(std::atan2(sun.y(), sun.x()) * kDegPerRad, -93.9, 0.15);
    // Not zero, because the angle is taken from the Earth's centre, which the axis of the shadow
    // misses.
    EXPECT_NEAR(std::acos(sun.normalized().dot(Moon(mjd).normalized())) * kDegPerRad, 0.35, 0.05);
    EXPECT_NEAR(Moon(mjd).norm(), 359.8e6, 0.5e6);
}

TEST(Tides, LiftTheGroundBelowTheMoonTwiceAsMuchAsTheyLowerItAside) {
    const Vector3 farSun(0.0, 0.0, 1e20);
    const Vector3 moon(384.4e6, 0.0, 0.0);
    // With the Sun too far away to matter, the lift follows (3 cos² - 1) / 2 of the angle to the
    // Moon: 1 below it and -1/2 at a right angle, hence 0.2178 and -0.1089.
    EXPECT_TRUE(tides(farSun, moon, {6378e3, 0, 0}).isApprox(Vector3(0.2178, 0, 0), 1e-3));
    EXPECT_TRUE(tides(farSun, moon, {0, 6378e3, 0}).isApprox(Vector3(0, -0.1089, 0), 1e-3));
}

TEST(Troposphere, FollowsHeightAndElevation) {
    EXPECT_NEAR(delay_saast(0.0, 90.0 * kRadPerDeg), 2.411, 0.0005);
    for (double height = -1000.0; height <= 7000.0; height += 1000.0) {
        const double below = delay_saast(height - 0.01, 10.0 * kRadPerDeg);
        // Two heights 2 cm apart around each full kilometre must agree, so that the delay has no
        // jump there.
        EXPECT_NEAR(delay_saast(height + 0.01, 10.0 * kRadPerDeg), below, 1e-4) << height;
        // A flat atmosphere would give 1 / sin(10°) = 5.76; the curvature of the Earth makes it a
        // little less.
        EXPECT_NEAR(below / delay_saast(height, 90.0 * kRadPerDeg), 5.55, 0.05) << height;
    }
}

TEST(WindUp, FollowsTheYawOfASatelliteInTheZenith) {
    const Vector3 receiver(6378e3, 0.0, 0.0);
    const Vector3 satellite(26560e3, 0.0, 0.0);
    const Vector3 north = 1.5e11 * Vector3::UnitZ();
    const Vector3 east = 1.5e11 * Vector3::UnitY();
    EXPECT_NEAR(windUpFraction(satellite, receiver, north), 0.0, 1e-9);
    // Moving the Sun from north to east turns the satellite by 90 degrees about the line of sight,
    // a quarter of a cycle.
    EXPECT_NEAR(windUpFraction(satellite, receiver, east), -0.25, 1e-9);
}

constexpr t_prn G05 = {'G', 5};
constexpr t_prn G07 = {'G', 7};
constexpr t_prn R03 = {'R', 3};
constexpr t_prn R07 = {'R', 7};

TEST(Outliers, GlonassHasAWiderLimitButGoesFirst) {
    // Signs are ignored and the largest residual goes, as -16.0 does before 15.5. For phases, 0.05
    // is too much for G but 0.07 is still allowed for R. Once R exceeds its own limit, it goes
    // first, even with 0.09 against 1.0.
    const struct {
        std::vector<t_residual> residuals;
        bool phase;
        std::optional<t_prn> rejected;
    } cases[] = {
        {{{G05, 15.0}}, false, {}},
        {{{G05, 15.5}, {G07, -16.0}}, false, G07},
        {{{G05, 0.04}, {R03, 0.05}}, true, {}},
        {{{G05, -0.05}, {R03, 0.07}}, true, G05},
        {{{G05, 1.0}, {R03, 0.09}}, true, R03},
    };
    for (const auto& [residuals, phase, rejected] : cases) {
        const auto outlier = outlierDetection(residuals, phase);
        EXPECT_EQ(outlier ? std::optional(outlier->prn) : std::nullopt, rejected);
    }
}

TEST(Outliers, OnlyTheLastGpsSatelliteStaysOut) {
    t_rejections rejections;
    // The order matters: rejecting R07 lets G05 back in, which is why G05 is not listed below and
    // can be rejected again. R satellites accumulate, while G07 then takes the place of G05. With
    // no R satellite rejected in between, a second rejection of G05 is refused.
    EXPECT_TRUE(rejections.reject(R03) && rejections.reject(G05) && rejections.reject(R07));
    EXPECT_THAT(rejections.neglected(), ElementsAre(R03, R07));
    EXPECT_TRUE(rejections.reject(G05) && rejections.reject(G07));
    EXPECT_THAT(rejections.neglected(), ElementsAre(G07, R03, R07));
    EXPECT_FALSE(rejections.reject(G05));
}

} // namespace
