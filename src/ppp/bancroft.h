#pragma once

#include "support/matrix.h"

#include <optional>
#include <span>

/// X, Y, Z and a range or a clock term, all in metres.
using Vector4 = Eigen::Vector4d;

/// The receiver's position and clock term (pseudorange minus range) in closed form, after Bancroft
/// (1985). Each of the four or more satellites is its Earth-fixed position at transmission and its
/// pseudorange without the satellite's clock error. Nothing when they admit no solution.
std::optional<Vector4> bancroft(std::span<const Vector4> satellites);

/// `xyz`, Earth-fixed now, in the Earth-fixed frame of `seconds` later.
Vector3 afterEarthRotation(const Vector3& xyz, double seconds);
