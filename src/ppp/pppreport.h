#pragma once

// The texts in which the estimator reports an epoch.

#include "ppp/pppfilter.h"

#include <string>

struct t_pppOpt;

/// Why `what`, such as "Post-processing", gave no position in any of its epochs. The reference
/// coordinates are named only once the filter has started from them.
std::string noPositionReason(std::string_view what, int epochs, const t_pppOpt& opt,
                             bool filterStarted);

class t_pppReport {
public:
    t_pppReport(std::string_view staID, const ruxTime& time);

    // The parts of the epoch's log, in their order.
    std::string header(bool pppMode) const;
    static std::string outlier(const t_residual& residual, bool phase);
    static std::string neglected(std::span<const t_prn> satellites);
    std::string printRes(std::span<const t_residual> residuals, bool phase) const;
    static std::string parameters(const t_pppFilter& filter, double modelledZenithDelay);

    std::string position(const t_pppFilter& filter, int numSatellites) const;
    /// Continues the position's line.
    static std::string offset(const Vector3& neu);
    /// `kind` is "XYZ" or "NEU".
    std::string average(std::string_view kind, const Vector3& mean, const Vector3& sigma) const;
    std::string averageTroposphere(double mean, double sigma) const;

private:
    std::string lineStart(std::string_view tag) const;

    std::string _staID;
    std::string _time;
};
