#pragma once

#include "ppp/epodata.h"
#include "ppp/pppopt.h"

#include <optional>
#include <span>
#include <vector>

/// One unknown of the filter [m].
struct ruxParam {
    enum parType {
        PAR_X,
        PAR_Y,
        PAR_Z,
        PAR_RECEIVER_CLOCK,
        PAR_TROPO, ///< added to the modelled zenith delay
        PAR_AMB_L3,
        PAR_GALILEO_OFFSET,
    };

    parType type = PAR_X;
    double value = 0.0;
    t_prn prn = {};       ///< of an ambiguity
    int solvedEpochs = 0; ///< the solutions that an ambiguity has taken part in

    bool isCrd() const { return type <= PAR_Z; }
    bool isAmbiguityOf(t_prn satellite) const { return type == PAR_AMB_L3 && prn == satellite; }
    /// The parameter's coefficient in the code or phase equation of a satellite.
    double partial(const t_satData& satData, bool phase) const;
};

/// The parameters and their covariance. A plain value: a copy is a saved state.
///
/// The list begins with X, Y, Z and the receiver clock. The troposphere and the Galileo offset
/// follow if they are estimated, and then the ambiguities, oldest first.
class t_pppFilter {
public:
    /// One observation of a measurement update.
    struct t_observation {
        const t_satData* satData;
        double reduced; ///< observed minus modelled [m]
        double weight;  ///< [1/m^2]
    };

    /// Starts anew at a position, without ambiguities.
    void reset(const t_pppOpt& opt, const Vector3& position);
    /// Steps to the next epoch: adds the process noise and starts the receiver clock afresh.
    void predict(const t_pppOpt& opt, double sigCrdP, double receiverClock);

    void addAmb(t_prn prn, double value);
    /// Removes the ambiguities of the satellites that are not in the epoch.
    void keepAmbiguitiesOf(const t_epoData& epoch);
    void removeAmbiguities() { keepAmbiguitiesOf({}); }
    void countSolvedEpoch();

    /// Takes in code or phase observations and gives their residuals. On a numerical failure the
    /// result is nothing and the state stays.
    std::optional<std::vector<t_residual>> update(std::span<const t_observation> observations,
                                                  bool phase);

    // These need a filter that has been reset().
    Vector3 position() const { return {_parList[0].value, _parList[1].value, _parList[2].value}; }
    double clk() const { return _parList[ruxParam::PAR_RECEIVER_CLOCK].value; }
    /// 0 when not estimated.
    double trp() const { return valueOf(ruxParam::PAR_TROPO); }
    double Galileo_offset() const { return valueOf(ruxParam::PAR_GALILEO_OFFSET); }
    std::optional<double> ambiguity(t_prn prn) const;

    const std::vector<ruxParam>& parameters() const { return _parList; }
    /// The standard deviation [m] of the parameter at a place in the list.
    double sigma(int index) const { return std::sqrt(_covariance(index, index)); }
    int size() const { return static_cast<int>(_parList.size()); }

private:
    /// Appends a parameter that is not correlated with the others.
    void append(const ruxParam& parameter, double sigma0);
    double valueOf(ruxParam::parType type) const;

    std::vector<ruxParam> _parList;
    SymmetricMatrix _covariance;
};
