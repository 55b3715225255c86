/*
 * Computes where the Sun and the Moon stand from short trigonometric series, and turns the result
 * from the ecliptic into the Earth-fixed frame. tides() and satelliteAxes() work on such
 * positions, so their arguments must share that frame. The functions keep no state and can be
 * called in any order. Inside, angles pass between turns, arcseconds and radians, and angle() is
 * the step from turns to radians.
 */
#include "ppp/ruxtides.h"

#include "app/ruxconst.h"

#include <cmath>

namespace {

using std::cos;
using std::sin;

// The half day is noon: J2000 is 12h on 1 January 2000.
constexpr double MJD_J2000 = 51544.5;
constexpr double RHO_SEC = 206264.80624709636; ///< arcseconds per radian
constexpr double kArcsecPerTurn = 1296000.0;
constexpr double kDaysPerCentury = 36525.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kObliquityRad = 23.43929111 * kRadPerDeg;

constexpr double kSunToEarthMass = 332946.1453259592;
constexpr double kMoonToEarthMass = 0.01230000715001612;
constexpr double kLoveH2 = 0.6078;
constexpr double kShidaL2 = 0.0847;

double Frac(double x) {
    // Rounding down keeps the result from 0 to 1 for negative input too: -0.25 gives 0.75, where
    // cutting off the decimals would leave -0.25. The node in NutMatrix() needs this, as its
    // number of turns falls with time.
    return x - std::floor(x);
}

/// A number of turns as an angle [rad] within one turn.
double angle(double turns) {
    return kTwoPi * Frac(turns);
}

double centuries(double mjd) {
    return (mjd - MJD_J2000) / kDaysPerCentury;
}

// These turn the frame, not the vector.
Matrix3 rotX(double a) {
    return Eigen::AngleAxisd(-a, Vector3::UnitX()).toRotationMatrix();
}

Matrix3 rotY(double a) {
    return Eigen::AngleAxisd(-a, Vector3::UnitY()).toRotationMatrix();
}

Matrix3 rotZ(double a) {
    // For example, rotZ of a quarter turn takes (1, 0, 0) to (0, -1, 0).
    return Eigen::AngleAxisd(-a, Vector3::UnitZ()).toRotationMatrix();
}

/// From ecliptic coordinates of J2000.
Vector3 earthFixed(double mjd, double distance, double longitude, double latitude) {
    const Vector3 direction(cos(longitude) * cos(latitude), sin(longitude) * cos(latitude),
                            sin(latitude));
    // Read from the right: ecliptic to mean equator of J2000, then to the mean equator of date, to
    // the true equator of date, and by the sidereal angle to the Earth-fixed frame. The order
    // matters, as each matrix expects the frame that the one before it yields.
    return rotZ(GMST(mjd)) * NutMatrix(mjd) * PrecMatrix(MJD_J2000, mjd) * rotX(-kObliquityRad) *
           (distance * direction);
}

Vector3 tideOf(const Vector3& body, double massRatio, const Vector3& xyz) {
    const Vector3 up = xyz.normalized();
    const Vector3 toBody = body.normalized();
    const double cosine = up.dot(toBody);
    // In metres, as the fourth power of the station's radius is divided by the cube of the
    // distance. For the Moon at 3.844e8 m and a radius of 6.371e6 m it is about 0.36 m. The
    // station then rises by 0.6078 * 0.36 = 0.22 m with the Moon overhead, and sinks by half of
    // that with the Moon on the horizon.
    const double scale = massRatio * std::pow(xyz.norm(), 4) / std::pow(body.norm(), 3);
    const Vector3 radial = kLoveH2 * (1.5 * cosine * cosine - 0.5) * up;
    // The bracket is the part of the direction to the body that is level at the station. The term
    // vanishes with the body overhead, where the bracket is zero, and on the horizon, where the
    // cosine is.
    const Vector3 transverse = 3.0 * kShidaL2 * cosine * (toBody - cosine * up);
    return scale * (radial + transverse);
}

} // namespace

double GMST(double mjd) {
    const double midnight = std::floor(mjd);
    const double UT = kSecondsPerDay * (mjd - midnight);
    const double T = centuries(mjd);
    // The sidereal time at midnight, plus the time since then at the faster sidereal rate. At
    // J2000 the sum is 24110.55 - 118.28 + 43318.28 = 67310.55 s, which is 0.77906 of a turn or
    // 280.46 degrees.
    const double seconds = 24110.54841 + 8640184.812866 * centuries(midnight) +
                           1.002737909350795 * UT + (0.093104 - 6.2e-6 * T) * T * T;
    return angle(seconds / kSecondsPerDay);
}

Matrix3 NutMatrix(double mjd) {
    const double T = centuries(mjd);
    const double ls = angle(0.993133 + 99.997306 * T);  // the Sun's mean anomaly
    const double D = angle(0.827362 + 1236.853087 * T); // the Moon's elongation,
    const double F = angle(0.259089 + 1342.227826 * T); // argument of latitude
    const double N = angle(0.347346 - 5.372447 * T);    // and ascending node

    // The leading term follows the node, which goes round 5.372447 times in a century, or once in
    // 18.6 years. The amplitudes are in arcseconds until the division.
    const double dPsi = (-17.2 * sin(N) - 1.319 * sin(2 * (F - D + N)) - 0.227 * sin(2 * (F + N)) +
                         0.206 * sin(2 * N) + 0.143 * sin(ls)) /
                        RHO_SEC;
    const double dEps = (9.203 * cos(N) + 0.574 * cos(2 * (F - D + N)) + 0.098 * cos(2 * (F + N)) -
                         0.09 * cos(2 * N)) /
                        RHO_SEC;
    const double eps = 0.4090928 - 2.2696e-4 * T;
    // From the right: down to the ecliptic by the mean obliquity, along it by the nutation in
    // longitude, and back up by the true obliquity.
    return rotX(-eps - dEps) * rotZ(-dPsi) * rotX(eps);
}

// T places the first date relative to J2000 and dT is the interval. Equal dates make all three
// angles zero and the matrix the identity. From J2000 over a quarter of a century, theta is about
// 501 arcseconds.
Matrix3 PrecMatrix(double mjd1, double mjd2) {
    const double T = centuries(mjd1);
    const double dT = (mjd2 - mjd1) / kDaysPerCentury;
    const double zeta = ((2306.2181 + (1.39656 - 1.39e-4 * T) * T) +
                         ((0.30188 - 3.44e-4 * T) + 0.017998 * dT) * dT) *
                        dT / RHO_SEC;
    const double z = zeta + ((0.7928 + 4.11e-4 * T) + 2.05e-4 * dT) * dT * dT / RHO_SEC;
    const double theta = ((2004.3109 - (0.8533 + 2.17e-4 * T) * T) -
                          ((0.42665 + 2.17e-4 * T) + 0.041833 * dT) * dT) *
                         dT / RHO_SEC;
    return rotZ(-z) * rotY(theta) * rotZ(-zeta);
}

Vector3 Sun(double mjd) {
    const double M = angle(0.9931267 + 99.9973583 * centuries(mjd)); // mean anomaly
    // M goes back to turns because angle() takes turns. The sine terms are the equation of the
    // centre, which reaches about 1.9 degrees.
    const double longitude =
        angle(0.7859444 + M / kTwoPi + (6892 * sin(M) + 72 * sin(2 * M)) / kArcsecPerTurn);
    // Runs from 1.47099e11 m at M = 0, the perihelion, to 1.52097e11 m half a turn later.
    const double distance = 1.49619e11 - 2.499e9 * cos(M) - 2.1e7 * cos(2 * M);
    return earthFixed(mjd, distance, longitude, 0.0);
}

Vector3 Moon(double mjd) {
    const double T = centuries(mjd);
    // Left in turns, unlike the angles below, because dL is added to it in turns before the
    // conversion at the end.
    const double L0 = Frac(0.606433 + 1336.851344 * T); // mean longitude [turns]
    const double l = angle(0.374897 + 1325.55241 * T);  // mean anomaly
    const double ls = angle(0.993133 + 99.997361 * T);  // the Sun's mean anomaly
    const double D = angle(0.827361 + 1236.853086 * T); // elongation from the Sun
    const double F = angle(0.259086 + 1342.227825 * T); // argument of latitude

    // The perturbations are in arcseconds.
    const double dL = 22640 * sin(l) - 4586 * sin(l - 2 * D) + 2370 * sin(2 * D) +
                      769 * sin(2 * l) - 668 * sin(ls) - 412 * sin(2 * F) -
                      212 * sin(2 * l - 2 * D) - 206 * sin(l + ls - 2 * D) + 192 * sin(l + 2 * D) -
                      165 * sin(ls - 2 * D) - 125 * sin(D) - 110 * sin(l + ls) + 148 * sin(l - ls) -
                      55 * sin(2 * F - 2 * D);
    // S is the argument of latitude with its perturbations. The main term of the latitude, 18520
    // arcseconds times its sine, reaches 5.14 degrees, and N adds the smaller terms.
    const double S = F + (dL + 412 * sin(2 * F) + 541 * sin(ls)) / RHO_SEC;
    const double h = F - 2 * D;
    const double N = -526 * sin(h) + 44 * sin(l + h) - 31 * sin(h - l) - 23 * sin(ls + h) +
                     11 * sin(h - ls) - 25 * sin(F - 2 * l) + 21 * sin(F - l);

    const double distance = 3.85e8 - 2.0905e7 * cos(l) - 3699000 * cos(2 * D - l) -
                            2956000 * cos(2 * D) - 570000 * cos(2 * l) +
                            246000 * cos(2 * l - 2 * D) - 205000 * cos(ls - 2 * D) -
                            171000 * cos(l + 2 * D) - 152000 * cos(l + ls - 2 * D);
    return earthFixed(mjd, distance, angle(L0 + dL / kArcsecPerTurn),
                      (18520 * sin(S) + N) / RHO_SEC);
}

Vector3 tides(const Vector3& sun, const Vector3& moon, const Vector3& xyz) {
    return tideOf(sun, kSunToEarthMass, xyz) + tideOf(moon, kMoonToEarthMass, xyz);
}

Matrix3 satelliteAxes(const Vector3& satellite, const Vector3& sun) {
    const Vector3 ez = -satellite.normalized();
    // `sun` is seen from the Earth's centre, not from the satellite. The difference lies along ez
    // and drops out of the cross product, so the axis is the same. It has a direction only while
    // the Sun is off the line through the Earth and the satellite.
    const Vector3 ey = ez.cross(sun).normalized();
    Matrix3 axes;
    // ey x ez is the direction of the part of `sun` that is perpendicular to ez, which puts x on
    // the sunlit side.
    axes << ey.cross(ez), ey, ez;
    return axes;
}
