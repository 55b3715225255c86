/*
 * Combines the clock corrections of one epoch by least squares, independently of earlier epochs.
 * solve() drops the satellites that the master lacks, chooses the unknowns, builds the rows and
 * solves them, and starts again for as long as takeOutlier() returns true. Each pass builds
 * _params, _values and _covariance anew, so that they fit the corrections that are left.
 */
#include "support/numbertext.h"
#include "upload/cmbadjustment.h"

#include <Eigen/Cholesky>

#include <set>

namespace {

void keepSatellitesOf(const std::string& master, cmbEpoch& corrs) {
    std::set<t_prn> satellites;
    for (const cmbCorr& corr : corrs) {
        if (corr.acName == master) {
            satellites.insert(corr.prn);
        }
    }
    std::erase_if(corrs, [&](const cmbCorr& corr) { return !satellites.contains(corr.prn); });
}

} // namespace

bool t_cmbSingleEpoch::solve(cmbEpoch& corrs, const std::string& master, t_cmbLog& log) {
    std::vector<t_cmbEquation> rows;
    do {
        // Needed in each pass: if the correction taken out was the master's, the other centres'
        // corrections for that satellite must go too.
        keepSatellitesOf(master, corrs);
        if (corrs.empty()) {
            return false;
        }
        chooseParameters(corrs, master);
        rows = _params.equations(corrs);
        if (!leastSquares(rows)) {
            log.line(kNumericalFailure);
            return false;
        }
    } while (takeOutlier(corrs, rows, _values, log));

    for (std::size_t i = 0; i < corrs.size(); ++i) {
        log.stampedLine(formatText("%s %s dClk = %6.3f res = %6.3f", corrs[i].acName.c_str(),
                                   corrs[i].prn.toString().c_str(), rows[i].value,
                                   rows[i].value - rows[i].times(_values)));
    }
    return true;
}

/// A centre gets an offset only for a system that it has corrections of: no other could be solved.
void t_cmbSingleEpoch::chooseParameters(const cmbEpoch& corrs, const std::string& master) {
    std::set<std::pair<std::string, char>> systemsOfCentres;
    std::set<t_prn> satellites;
    for (const cmbCorr& corr : corrs) {
        // The master gets no offset and so sets the level. If it had one too, a constant could
        // move from the offsets to the clocks, and the normal matrix would be singular. With equal
        // variances, master values of 1.0 and 2.0 and another centre's 1.3 and 2.5 give an offset
        // of 0.4 and clocks of 0.95 and 2.05.
        if (corr.acName != master) {
            systemsOfCentres.emplace(corr.acName, corr.prn.system);
        }
        satellites.insert(corr.prn);
    }
    _params = {};
    for (const auto& [acName, system] : systemsOfCentres) {
        _params.add(cmbParam::acOffset(acName, system));
    }
    for (const t_prn prn : satellites) {
        _params.add(cmbParam::satClock(prn));
    }
}

bool t_cmbSingleEpoch::leastSquares(const std::vector<t_cmbEquation>& rows) {
    const Eigen::Index size = _params.size();
    SymmetricMatrix normal = Matrix::Zero(size, size);
    ColumnVector rightSide = ColumnVector::Zero(size);
    // A row with columns 0 and 3, value 0.6 and variance 0.04 adds 15 to two elements of the right
    // side and 25 to four of the matrix.
    for (const t_cmbEquation& row : rows) {
        for (const Eigen::Index i : row.columns) {
            rightSide[i] += row.value / row.variance;
            for (const Eigen::Index j : row.columns) {
                normal(i, j) += 1.0 / row.variance;
            }
        }
    }
    const Eigen::LLT<Matrix> cholesky(normal);
    if (cholesky.info() != Eigen::Success) {
        return false;
    }
    _covariance = cholesky.solve(Matrix::Identity(size, size));
    _values = _covariance * rightSide;
    return _values.allFinite();
}
