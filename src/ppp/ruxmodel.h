#pragma once

#include "ppp/averages.h"
#include "ppp/bancroft.h"
#include "ppp/observationmodel.h"
#include "ppp/outliers.h"
#include "ppp/pppfilter.h"

#include <string>

class t_pppReport;

/// The estimator of one receiver's position: a Kalman filter with float ambiguities, which takes in
/// an epoch's ionosphere-free codes and then its phases.
class ruxModel {
public:
    /// The options and the listener must outlive the model.
    ruxModel(std::string staID, const t_pppOpt& opt, t_pppListener& listener);

    /// Processes and reports an epoch whose satellites have their positions and clocks. The result
    /// is the marker's position, if there is a solution.
    std::optional<Vector3> update(const t_epoData& epoData);
    /// Whether an epoch has got as far as the filter, which then starts from the reference
    /// coordinates if they are set, or else from the codes' position.
    bool filterStarted() const { return _filterStart.valid(); }

private:
    /// One try at an epoch. It works on copies, so that one which fails leaves no trace.
    struct t_try {
        t_pppFilter filter;
        t_epoData epoch;
        std::vector<t_prn> neglected;
        std::string residualLines = {};
        std::optional<t_residual> outlier = {};
        bool phase = false;            ///< the stage reached
        std::string_view failure = {}; ///< the log line of a try that could not be finished
        bool diverged = false;         ///< the filter gave no finite result
    };

    std::optional<t_try> update_p(const t_epoData& epoData, const t_pppReport& report);
    std::optional<t_try> findHiddenSlip(const t_epoData& epoData, const t_pppReport& report);
    bool runTry(t_try& attempt, const t_pppReport& report);
    static std::optional<Vector4> cmpBancroft(t_try& attempt);
    void predict(t_try& attempt, const Vector4& bancroftPos);
    bool runStage(t_try& attempt, const t_pppReport& report);
    void reportSolution(const t_epoData& epoch, const t_pppReport& report);
    void reportAverages(const ruxTime& time, const pppPos& solution, const t_pppReport& report);

    const std::string _staID;
    const t_pppOpt& _opt;
    t_pppListener& _listener;
    t_observationModel _observationModel;
    t_pppFilter _filter;
    t_movingAverage _averages;
    ruxTime _filterStart;
    ruxTime _lastSolutionTime;
    std::string _epochLog;
};
