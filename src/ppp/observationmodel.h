#pragma once

#include "ppp/pppfilter.h"
#include "ppp/ppplistener.h"
#include "ppp/ruxantex.h"

#include <map>

/// The troposphere's delay [m] after Saastamoinen, in a standard atmosphere, at an ellipsoidal
/// height [m] and an elevation [rad]. Not finite above 44 km, where that atmosphere ends.
double delay_saast(double height, double elevation);

/// The phase wind-up [cycles, -0.5 to 0.5] between a satellite in nominal attitude and a receiver
/// antenna that is turned to the north (Wu et al. 1993).
double windUpFraction(const Vector3& satellite, const Vector3& receiver, const Vector3& sun);

/// What the ionosphere-free observations of a satellite should be, given the filter's state.
class t_observationModel {
public:
    /// Reads the ANTEX file, if the options name one and a receiver antenna; without them no
    /// antenna offset is applied.
    t_observationModel(const t_pppOpt& opt, t_pppListener& listener);

    void beginEpoch(const ruxTime& time);

    /// The modelled code, or phase without its ambiguity [m]. Writes the satellite's `rho`.
    double cmpValue(const t_pppFilter& filter, t_satData& satData, bool phase);
    /// The satellite's code or phase, reduced by the model and weighted by its elevation.
    t_pppFilter::t_observation observation(const t_pppFilter& filter, t_satData& satData,
                                           bool phase);

private:
    struct t_windUp {
        ruxTime time;
        double cycles = 0.0;
    };

    double windUp(const t_satData& satData, const Vector3& receiver);
    double antennaOffset(const t_satData& satData);

    const t_pppOpt& _opt;
    t_pppListener& _listener;
    std::optional<ruxAntex> _antex;
    bool _antennaMissingTold = false; ///< the options name one receiver antenna
    ruxTime _time;
    Vector3 _sun = Vector3::Zero();
    Vector3 _moon = Vector3::Zero();
    std::map<t_prn, t_windUp> _windUp;
};
