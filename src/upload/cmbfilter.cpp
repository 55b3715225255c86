#include "upload/cmbadjustment.h"

#include <Eigen/Cholesky>

#include <set>

namespace {

constexpr double kAcOffsetSigmaM = 1000.0;
constexpr double kSatelliteSigmaM = 100.0; ///< of clocks and satellite offsets
constexpr double kSatOffsetNoiseM = 0.01;  ///< an epoch
constexpr double kConstraintVarianceM2 = 1e-6;

/// The measurement update, for a design matrix A that is nearly all zeros.
///
/// Eight centres give some 500 parameters and as many equations. The dense square-root update of
/// ppp/kalman.h would take too long for the main thread, and again for each outlier. Here the
/// products with A are sums of a few columns, and the covariance Q, which costs the most, is
/// updated only once the outliers are gone. The process noise is far above the rounding errors of
/// that subtraction, so Q stays positive definite.
class t_sparseUpdate {
public:
    t_sparseUpdate(const std::vector<t_cmbEquation>& rows, const SymmetricMatrix& covariance)
        : _rows(rows), _qat(Matrix::Zero(covariance.rows(), std::ssize(rows))) {
        const Eigen::Index numRows = _qat.cols();
        SymmetricMatrix innovationCovariance = Matrix::Zero(numRows, numRows);
        for (Eigen::Index j = 0; j < numRows; ++j) {
            for (const Eigen::Index column : rows[j].columns) {
                _qat.col(j) += covariance.col(column);
            }
            for (Eigen::Index i = j; i < numRows; ++i) {
                innovationCovariance(i, j) = rows[i].times(_qat.col(j));
            }
            innovationCovariance(j, j) += rows[j].variance;
        }
        _cholesky.compute(innovationCovariance);
    }

    /// The state after the update; nothing when the update fails numerically.
    std::optional<ColumnVector> state(const ColumnVector& predicted) const {
        if (_cholesky.info() != Eigen::Success) {
            return std::nullopt;
        }
        ColumnVector innovation(_qat.cols());
        for (Eigen::Index i = 0; i < innovation.size(); ++i) {
            innovation[i] = _rows[i].value - _rows[i].times(predicted);
        }
        const ColumnVector updated = predicted + _qat * _cholesky.solve(innovation);
        return updated.allFinite() ? std::optional(updated) : std::nullopt;
    }

    void updateCovariance(SymmetricMatrix& covariance) const {
        const Matrix root = _cholesky.matrixL().solve(_qat.transpose());
        covariance.selfadjointView<Eigen::Lower>().rankUpdate(root.transpose(), -1.0);
        covariance = SymmetricMatrix(covariance.selfadjointView<Eigen::Lower>());
    }

private:
    const std::vector<t_cmbEquation>& _rows;
    Matrix _qat;                  ///< Q A'
    Eigen::LLT<Matrix> _cholesky; ///< of A Q A' + R
};

} // namespace

t_cmbFilter::t_cmbFilter(const std::vector<std::string>& acNames, bool useGlonass,
                         double maxResidual)
    : t_cmbAdjustment(maxResidual) {
    const std::vector<t_prn> satellites = combinedSatellites(useGlonass);
    for (const std::string& acName : acNames) {
        for (const t_prn prn : satellites) {
            _params.add(cmbParam::acOffset(acName, prn.system));
            _params.add(cmbParam::satOffset(acName, prn));
        }
    }
    for (const t_prn prn : satellites) {
        _params.add(cmbParam::satClock(prn));
    }
    _values = ColumnVector::Zero(_params.size());
    _covariance.resize(_params.size(), _params.size());
    for (Eigen::Index i = 0; i < _params.size(); ++i) {
        resetVariance(i);
    }
}

bool t_cmbFilter::solve(cmbEpoch& corrs, const std::string& /*master*/, t_cmbLog& log) {
    predict();
    while (!corrs.empty()) {
        std::vector<t_cmbEquation> rows = _params.equations(corrs);
        addConstraints(rows);
        const t_sparseUpdate update(rows, _covariance);
        const std::optional<ColumnVector> values = update.state(_values);
        if (!values) {
            log.line(kNumericalFailure);
            return false;
        }
        const std::optional<cmbCorr> outlier = takeOutlier(corrs, rows, *values, log);
        if (!outlier) {
            _values = *values;
            update.updateCovariance(_covariance);
            return true;
        }
        if (const auto offset =
                _params.indexOf(cmbParam::satOffset(outlier->acName, outlier->prn))) {
            resetVariance(*offset);
        }
    }
    return false;
}

/// Only the satellite offsets are carried from one epoch to the next.
void t_cmbFilter::predict() {
    for (Eigen::Index i = 0; i < _params.size(); ++i) {
        if (_params[i].type == cmbParam::SAT_OFFSET) {
            _covariance(i, i) += kSatOffsetNoiseM * kSatOffsetNoiseM;
        } else {
            _values[i] = 0.0;
            resetVariance(i);
        }
    }
}

void t_cmbFilter::resetVariance(Eigen::Index index) {
    const cmbParam::parType type = _params[index].type;
    const bool ofSatellite = type == cmbParam::SAT_OFFSET || type == cmbParam::SAT_CLOCK;
    const double sigma = ofSatellite ? kSatelliteSigmaM : kAcOffsetSigmaM;
    _covariance.row(index).setZero();
    _covariance.col(index).setZero();
    _covariance(index, index) = sigma * sigma;
}

/// Among the observed parameters, the update changes neither the sum of the clocks nor the sum of
/// any satellite's offsets.
void t_cmbFilter::addConstraints(std::vector<t_cmbEquation>& rows) const {
    std::set<Eigen::Index> observed;
    for (const t_cmbEquation& row : rows) {
        observed.insert(row.columns.begin(), row.columns.end());
    }
    std::vector<Eigen::Index> clocks;
    std::map<t_prn, std::vector<Eigen::Index>> offsets;
    for (const Eigen::Index column : observed) {
        if (_params[column].type == cmbParam::SAT_CLOCK) {
            clocks.push_back(column);
        } else if (_params[column].type == cmbParam::SAT_OFFSET) {
            offsets[_params[column].prn].push_back(column);
        }
    }

    const auto keepSum = [&](const std::vector<Eigen::Index>& columns) {
        t_cmbEquation row{columns, 0.0, kConstraintVarianceM2};
        row.value = row.times(_values);
        rows.push_back(std::move(row));
    };
    keepSum(clocks);
    for (const auto& [prn, columns] : offsets) {
        keepSum(columns);
    }
}
