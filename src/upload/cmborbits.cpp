/*
 * Prepares an epoch for the clock combination. switchToLastEph() rewrites a correction for another
 * ephemeris, and checkOrbits() then weeds out orbits by comparing the corrections themselves. That
 * comparison means something only once a satellite's corrections all refer to the same ephemeris.
 */
#include "upload/cmborbits.h"

#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "support/numbertext.h"

#include <utility>

namespace {

constexpr double kMaxOrbitDifferenceM = 0.2;

/// How the centres agree on one satellite's orbit.
struct t_agreement {
    int count = 0;
    Vector3 sum = Vector3::Zero();
    const cmbCorr* worst = nullptr;
    double worstDistance = 0.0; ///< from the mean [m]
};

// Takes two passes, since a distance needs the finished mean. The result points into `corrs`,
// whose elements must stay where they are while it is in use.
std::map<t_prn, t_agreement> compareOrbits(const cmbEpoch& corrs) {
    std::map<t_prn, t_agreement> satellites;
    for (const cmbCorr& corr : corrs) {
        t_agreement& satellite = satellites[corr.prn];
        ++satellite.count;
        satellite.sum += corr.rao;
    }
    for (const cmbCorr& corr : corrs) {
        t_agreement& satellite = satellites[corr.prn];
        const double distance = (corr.rao - satellite.sum / satellite.count).norm();
        // When all orbits agree exactly, `worst` stays null.
        if (distance > satellite.worstDistance) {
            satellite.worst = &corr;
            satellite.worstDistance = distance;
        }
    }
    return satellites;
}

} // namespace

std::optional<std::string> switchToLastEph(const t_ephPtr& last, cmbCorr& corr) {
    const std::optional<t_satState> from = corr.eph->position(corr.tRao);
    const std::optional<t_satState> to = last->position(corr.tRao);
    // Nothing in `corr` has been changed yet, so a failure leaves it as it was.
    if (!from || !to) {
        return std::nullopt;
    }
    // Orbit corrections are subtracted from the broadcast orbit, clock corrections are added.
    const double clockStep = to->clock - from->clock;
    // With 100 m from the old ephemeris and a correction of 2 m, the orbit is at 98 m; if the new
    // one gives 103 m, the correction becomes 5 m and the orbit stays at 98 m.
    corr.rao += XYZ_to_RSW(to->position, to->velocity, to->position - from->position);
    corr.dotRao += XYZ_to_RSW(to->position, to->velocity, to->velocity - from->velocity);
    corr.dClk -= clockStep;
    corr.eph = last;
    const int oldIod = std::exchange(corr.iod, last->IOD());
    return formatText("switch corr %s %3d -> %3d %8.4f", corr.prn.toString().c_str(), oldIod,
                      corr.iod, clockStep * t_CST::c);
}

void checkOrbits(cmbEpoch& corrs, t_cmbLog& log) {
    // An outlier pulls the mean towards itself, so only the worst goes in each round. Orbits at 0,
    // 0 and 0.9 m have their mean at 0.3 m: the third, 0.6 m away, goes, and the others, also
    // beyond the limit at 0.3 m, agree in the next round.
    for (bool foundOutlier = true; foundOutlier;) {
        foundOutlier = false;
        const std::map<t_prn, t_agreement> satellites = compareOrbits(corrs);
        cmbEpoch kept;
        for (cmbCorr& corr : corrs) {
            const t_agreement& satellite = satellites.at(corr.prn);
            if (satellite.count < 2) {
                continue;
            }
            if (&corr == satellite.worst && satellite.worstDistance > kMaxOrbitDifferenceM) {
                log.stampedLine(formatText("Orbit Outlier: %s %s %d %g", corr.acName.c_str(),
                                           corr.prn.toString().c_str(), corr.iod,
                                           satellite.worstDistance));
                foundOutlier = true;
            } else {
                // Moving the contents leaves the element in place, so the address comparison with
                // `worst` still holds for the rest of the round.
                kept.push_back(std::move(corr));
            }
        }
        corrs = std::move(kept);
    }
}
