#pragma once

// The observations of one epoch, as the positioning needs them. Lengths are in metres.

#include "app/prn.h"
#include "app/ruxtime.h"
#include "support/matrix.h"

#include <optional>
#include <vector>

struct t_obs;

/// What is added to the codes of a GPS satellite.
struct t_bias {
    double c1 = 0.0; ///< L1 C/A
    double p1 = 0.0; ///< L1 P(Y)
    double p2 = 0.0; ///< L2 P(Y)
};

struct t_satData {
    /// The combinations of a GPS, GLONASS or Galileo record; nothing when a code or a phase of
    /// either frequency is missing.
    static std::optional<t_satData> fromObs(const t_obs& obs, const t_bias& bias);

    t_prn prn;
    double P3 = 0.0;      ///< ionosphere-free code
    double L3 = 0.0;      ///< ionosphere-free phase
    double lambda3 = 0.0; ///< what one cycle on both frequencies adds to L3

    // At the time of transmission.
    Vector3 xx = Vector3::Zero(); ///< Earth-fixed position
    double clk = 0.0;             ///< clock offset times the speed of light

    // Written by the estimator.
    double eleSat = 0.0; ///< [rad]
    double azSat = 0.0;  ///< [rad]
    double rho = 0.0;    ///< geometric range

    char system() const { return prn.system; }
};

/// What is left of an observation after an update of the filter.
struct t_residual {
    t_prn prn;
    double value = 0.0;
};

struct t_epoData {
    ruxTime tt;
    std::vector<t_satData> satData; ///< in the order of the identifiers

    /// Adds a satellite, or replaces the one with its identifier.
    void put(const t_satData& satellite);
    void remove(t_prn prn);
    bool contains(t_prn prn) const;
    int sizeAll() const { return static_cast<int>(satData.size()); }
};
