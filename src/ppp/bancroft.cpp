/*
 * Computes a receiver's position and clock offset, both in metres, from satellite positions and
 * pseudoranges, without a starting value. The equations are solved twice, because the Earth's
 * rotation during the signal's travel depends on a distance that is known only after the first
 * pass.
 */
#include "ppp/bancroft.h"

#include "app/ruxconst.h"

#include <Eigen/Cholesky>

#include <cmath>
#include <vector>

namespace {

// Times the speed of light, this is about 21600 km.
constexpr double kTypicalTravelTimeSec = 0.072;

double lorentz(const Vector4& a, const Vector4& b) {
    return a.head<3>().dot(b.head<3>()) - a[3] * b[3];
}

/// For satellites in the frame of the reception time.
std::optional<Vector4> solve(std::span<const Vector4> satellites) {
    Eigen::Matrix4d normal = Eigen::Matrix4d::Zero();
    Vector4 sum = Vector4::Zero();
    Vector4 weightedSum = Vector4::Zero();
    for (const Vector4& satellite : satellites) {
        normal += satellite * satellite.transpose();
        sum += satellite;
        weightedSum += satellite * lorentz(satellite, satellite) / 2.0;
    }
    const Eigen::LLT<Eigen::Matrix4d> cholesky(normal);
    // Fails when the satellites do not determine all four unknowns.
    if (cholesky.info() != Eigen::Success) {
        return std::nullopt;
    }
    const Vector4 u = cholesky.solve(sum);
    const Vector4 v = cholesky.solve(weightedSum);

    const double p = lorentz(u, u);
    const double q = lorentz(u, v) - 1.0;
    // A negative radicand gives NaN, which the check for finite values at the end turns into no
    // result.
    const double root = std::sqrt(q * q - p * lorentz(v, v));
    const auto candidate = [&](double signedRoot) {
        Vector4 receiver = (signedRoot - q) / p * u + v;
        receiver[3] = -receiver[3];
        return receiver;
    };
    const auto misfit = [&satellite = satellites.front()](const Vector4& receiver) {
        return std::abs(satellite[3] - (satellite - receiver).head<3>().norm() - receiver[3]);
    };

    // The quadratic equation has two roots. The one that better reproduces the first satellite's
    // pseudorange is taken.
    const Vector4 first = candidate(-root);
    const Vector4 second = candidate(root);
    const Vector4& best = misfit(first) > misfit(second) ? second : first;
    return best.allFinite() ? std::optional(best) : std::nullopt;
}

} // namespace

std::optional<Vector4> bancroft(std::span<const Vector4> satellites) {
    if (satellites.size() < 4) {
        return std::nullopt;
    }
    std::vector<Vector4> rotated;
    const auto solveWith = [&](auto travelTime) {
        // Each pass starts from the given positions, or the second would rotate them twice.
        rotated.assign(satellites.begin(), satellites.end());
        for (Vector4& satellite : rotated) {
            const Vector3 xyz = satellite.head<3>();
            satellite.head<3>() = afterEarthRotation(xyz, travelTime(xyz));
        }
        return solve(rotated);
    };

    const auto rough = solveWith([](const Vector3&) { return kTypicalTravelTimeSec; });
    if (!rough) {
        return std::nullopt;
    }
    const Vector3 receiver = rough->head<3>();
    return solveWith([&](const Vector3& xyz) { return (xyz - receiver).norm() / t_CST::c; });
}

// The axes turn eastwards with the Earth, so the coordinates of a fixed point turn the other way,
// hence the minus sign. At an orbit radius of 26600 km, 0.072 s move a satellite over the equator
// by about 140 m.
Vector3 afterEarthRotation(const Vector3& xyz, double seconds) {
    return Eigen::AngleAxisd(-t_CST::omega * seconds, Vector3::UnitZ()) * xyz;
}
