/*
 * Carries out the steps of an epoch's adjustment that do not depend on the solver. adjust() saves
 * the master's corrections, lets solve() remove outliers and fill the parameters, values and
 * covariance, and then puts the estimated clocks into the saved corrections. The filter's solve()
 * calls takeOutlier() after each trial solution and starts again with the smaller epoch until
 * nothing is taken out.
 */
#include "upload/cmbadjustment.h"

#include "app/ruxconst.h"
#include "support/numbertext.h"

#include <algorithm>
#include <cmath>

std::optional<t_cmbResults> t_cmbAdjustment::adjust(cmbEpoch corrs, const std::string& master,
                                                    t_cmbLog& log) {
    // The master's orbit serves even if its clock turns out to be an outlier.
    t_cmbResults orbits;
    for (const cmbCorr& corr : corrs) {
        if (corr.acName == master) {
            orbits.emplace(corr.prn, corr);
        }
    }
    if (!solve(corrs, master, log)) {
        return std::nullopt;
    }

    t_cmbResults results;
    for (Eigen::Index i = 0; i < _params.size(); ++i) {
        const cmbParam& param = _params[i];
        log.stampedLine(formatText("%8s%8s%8.4f%8s%8.4f", param.toString().c_str(), "", _values[i],
                                   " +- ", std::sqrt(_covariance(i, i))));
        // The filter has a clock parameter for each satellite, observed or not; the search in what
        // solve() left keeps unobserved ones out.
        if (param.type == cmbParam::SAT_CLOCK && orbits.contains(param.prn) &&
            std::ranges::find(corrs, param.prn, &cmbCorr::prn) != corrs.end()) {
            results.insert(orbits.extract(param.prn));
            // The estimate is in metres and dClk in seconds: 0.3 m becomes about 1e-9 s.
            results.at(param.prn).dClk = _values[i] / t_CST::c;
        }
    }
    return results;
}

std::optional<cmbCorr> t_cmbAdjustment::takeOutlier(cmbEpoch& corrs,
                                                    const std::vector<t_cmbEquation>& rows,
                                                    const ColumnVector& values,
                                                    t_cmbLog& log) const {
    // The epoch must not be empty, as the log line below reads through this iterator.
    auto worst = corrs.begin();
    double largest = 0.0;
    for (auto corr = corrs.begin(); corr != corrs.end(); ++corr) {
        const t_cmbEquation& row = rows[corr - corrs.begin()];
        if (const double size = std::abs(row.value - row.times(values)); size >= largest) {
            largest = size;
            worst = corr;
        }
    }
    // A residual equal to the limit still passes.
    const bool isOutlier = largest > _maxResidual;
    log.stampedLine(formatText("Maximum Residuum %.3f %s %s  %s", largest, worst->acName.c_str(),
                               worst->prn.toString().c_str(), isOutlier ? "Outlier" : "OK"));
    if (!isOutlier) {
        return std::nullopt;
    }
    cmbCorr outlier = std::move(*worst);
    corrs.erase(worst);
    return outlier;
}
