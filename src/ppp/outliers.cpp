/*
 * Picks the satellite with the worst residual after a filter update, and remembers within one
 * epoch which satellites to leave out of the next try. Nothing clears the GLONASS list, so each
 * epoch needs a new t_rejections.
 */
#include "ppp/outliers.h"

#include <algorithm>
#include <cmath>

namespace {

// [m]. GLONASS codes are not used.
constexpr double kMaxCodeResidual = 15.0;
constexpr double kMaxPhaseResidual = 0.04;
constexpr double kMaxGlonassPhaseResidual = 0.08;

/// The largest residual beyond a limit, among the GLONASS satellites or among the others.
std::optional<t_residual> findMaxRes(std::span<const t_residual> residuals, bool glonass,
                                     double limit) {
    std::optional<t_residual> worst;
    for (const auto& [prn, value] : residuals) {
        // The bar starts at the limit and rises to the worst so far. With a limit of 15, residuals
        // of 15.5 and -16 give 16; exactly 15 passes.
        if ((prn.system == 'R') == glonass && std::abs(value) > (worst ? worst->value : limit)) {
            worst = {prn, std::abs(value)};
        }
    }
    return worst;
}

} // namespace

std::optional<t_residual> outlierDetection(std::span<const t_residual> residuals, bool phase) {
    if (!phase) {
        return findMaxRes(residuals, false, kMaxCodeResidual);
    }
    // GLONASS goes first whatever the sizes: its 0.09 m is reported before a GPS residual of 0.5
    // m.
    const auto glonass = findMaxRes(residuals, true, kMaxGlonassPhaseResidual);
    return glonass ? glonass : findMaxRes(residuals, false, kMaxPhaseResidual);
}

bool t_rejections::reject(t_prn prn) {
    if (prn.system == 'R') {
        _rejectedGlonass.push_back(prn);
        _rejectedGPS.clear();
        return true;
    }
    // Rejecting A, then B, then A again ends here: leaving out either one did not help.
    if (std::ranges::count(_rejectedGPS, prn) != 0) {
        return false;
    }
    _rejectedGPS.push_back(prn);
    return true;
}

std::vector<t_prn> t_rejections::neglected() const {
    std::vector<t_prn> satellites = _rejectedGlonass;
    if (!_rejectedGPS.empty()) {
        satellites.insert(satellites.begin(), _rejectedGPS.back());
    }
    return satellites;
}
