#pragma once

#include "upload/cmbparam.h"

/// Turns the clock corrections of several centres into one clock a satellite.
class t_cmbAdjustment {
public:
    /// A clock whose residual exceeds `maxResidual` [m] is an outlier.
    explicit t_cmbAdjustment(double maxResidual) : _maxResidual(maxResidual) {}
    virtual ~t_cmbAdjustment() = default;

    /// Adjusts one epoch. The result has each satellite that the master centre delivered and of
    /// which a correction was left after the outliers; there is none when the epoch has no
    /// solution.
    std::optional<t_cmbResults> adjust(cmbEpoch corrs, const std::string& master, t_cmbLog& log);

protected:
    /// Removes the outliers from `corrs`, and leaves the solution in the members below.
    virtual bool solve(cmbEpoch& corrs, const std::string& master, t_cmbLog& log) = 0;

    /// Logs the largest residual of the corrections, whose equations come first in `rows`. If that
    /// is an outlier, its correction is taken out of `corrs` and returned.
    std::optional<cmbCorr> takeOutlier(cmbEpoch& corrs, const std::vector<t_cmbEquation>& rows,
                                       const ColumnVector& values, t_cmbLog& log) const;
    static constexpr std::string_view kNumericalFailure = "Numerical failure, Epoch skipped";

    t_cmbParams _params;
    ColumnVector _values;        ///< [m]
    SymmetricMatrix _covariance; ///< [m^2]

private:
    double _maxResidual;
};

/// A Kalman filter that learns each centre's offset for each satellite, so that the combined clock
/// does not jump when a centre comes or goes. Zero sums of the clocks and of each satellite's
/// offsets give the datum.
class t_cmbFilter final : public t_cmbAdjustment {
public:
    t_cmbFilter(const std::vector<std::string>& acNames, bool useGlonass, double maxResidual);

private:
    bool solve(cmbEpoch& corrs, const std::string& master, t_cmbLog& log) override;
    void predict();
    void resetVariance(Eigen::Index index);
    void addConstraints(std::vector<t_cmbEquation>& rows) const;
};

/// Least squares of each epoch on its own. The master centre's clocks give the datum.
class t_cmbSingleEpoch final : public t_cmbAdjustment {
public:
    using t_cmbAdjustment::t_cmbAdjustment;

private:
    bool solve(cmbEpoch& corrs, const std::string& master, t_cmbLog& log) override;
    void chooseParameters(const cmbEpoch& corrs, const std::string& master);
    bool leastSquares(const std::vector<t_cmbEquation>& rows);
};
