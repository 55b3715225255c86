#include "corrections/keplerorbit.h"

#include "app/ruxconst.h"

#include <cmath>

namespace {

/// Solves Kepler's equation by Newton's method, to well below a millimetre along the orbit.
std::optional<double> eccentricAnomaly(double meanAnomaly, double eccentricity) {
    constexpr int kMaxIterations = 30;
    constexpr double kLastStepRad = 1e-8; // the error that is left is about its square
    double anomaly = meanAnomaly;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double step = (meanAnomaly - anomaly + eccentricity * std::sin(anomaly)) /
                            (1.0 - eccentricity * std::cos(anomaly));
        anomaly += step;
        if (std::abs(step) <= kLastStepRad) {
            return anomaly;
        }
    }
    return std::nullopt;
}

} // namespace

double relativisticClockTerm(const t_satState& state) {
    return -2.0 * state.position.dot(state.velocity) / t_CST::c / t_CST::c;
}

std::optional<t_satState> keplerState(const t_keplerElements& k, double gm, double toe,
                                      double sinceToe, double sinceToc) {
    const double a = k.sqrtA * k.sqrtA;
    const double meanMotion = std::sqrt(gm / (a * a * a)) + k.deltaN;
    const std::optional<double> anomaly = eccentricAnomaly(k.M0 + meanMotion * sinceToe, k.e);
    if (!anomaly) {
        return std::nullopt;
    }
    const double sinE = std::sin(*anomaly);
    const double cosE = std::cos(*anomaly);
    const double axisRatio = std::sqrt(1.0 - k.e * k.e);
    const double radiusRatio = 1.0 - k.e * cosE;
    const double anomalyRate = meanMotion / radiusRatio;

    // Argument of latitude, radius and inclination with their harmonic corrections, and the rates.
    const double u0 = std::atan2(axisRatio * sinE, cosE - k.e) + k.omega;
    const double u0Rate = axisRatio * anomalyRate / radiusRatio;
    const double sin2u = std::sin(2.0 * u0);
    const double cos2u = std::cos(2.0 * u0);
    const double u = u0 + k.Cuc * cos2u + k.Cus * sin2u;
    const double r = a * radiusRatio + k.Crc * cos2u + k.Crs * sin2u;
    const double i = k.i0 + k.IDOT * sinceToe + k.Cic * cos2u + k.Cis * sin2u;
    const double uRate = u0Rate + 2.0 * u0Rate * (k.Cus * cos2u - k.Cuc * sin2u);
    const double rRate =
        a * k.e * sinE * anomalyRate + 2.0 * u0Rate * (k.Crs * cos2u - k.Crc * sin2u);
    const double iRate = k.IDOT + 2.0 * u0Rate * (k.Cis * cos2u - k.Cic * sin2u);
    const double nodeRate = k.OMEGADOT - t_CST::omega;
    const double node = k.OMEGA0 + nodeRate * sinceToe - t_CST::omega * toe;

    // The orbital plane is spanned by the direction of the node and the one 90 degrees ahead.
    const Vector3 toNode(std::cos(node), std::sin(node), 0.0);
    const Vector3 ahead(-std::cos(i) * toNode.y(), std::cos(i) * toNode.x(), std::sin(i));
    const Vector3 radial = std::cos(u) * toNode + std::sin(u) * ahead;
    const Vector3 along = std::cos(u) * ahead - std::sin(u) * toNode;
    const Vector3 planeRotation = nodeRate * Vector3::UnitZ() + iRate * toNode;

    t_satState state;
    state.position = r * radial;
    state.velocity = rRate * radial + r * uRate * along + planeRotation.cross(state.position);
    state.clock = k.af0 + (k.af1 + k.af2 * sinceToc) * sinceToc + relativisticClockTerm(state);
    // Position and velocity enter the clock, so this checks all three.
    return std::isfinite(state.clock) ? std::optional(state) : std::nullopt;
}
