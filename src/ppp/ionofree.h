#pragma once

/// The combination of two ranges [m] on the frequencies `f1` and `f2` that is free of the
/// ionosphere's first-order delay.
constexpr double ionoFree(double f1, double range1, double f2, double range2) {
    return (f1 * f1 * range1 - f2 * f2 * range2) / (f1 * f1 - f2 * f2);
}
