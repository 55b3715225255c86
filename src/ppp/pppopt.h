#pragma once

#include "support/matrix.h"

#include <QString>

#include <string>

/// The options of a positioning run. The initial values also stand in for empty settings.
struct t_pppOpt {
    // Standard deviations [m]: "0" is that of a new parameter, "P" its process noise per epoch.
    double sigL3 = 0.02; ///< ionosphere-free phase
    double sigP3 = 5.0;  ///< ionosphere-free code
    double sigCrd0 = 100.0;
    double sigCrdP = 100.0;
    double sigTrp0 = 0.1;
    double sigTrpP = 1e-6;
    static constexpr double sigGalileoOffset0 = 1000.0;
    static constexpr double sigGalileoOffsetP = 0.0;
    static constexpr double sigAmb0 = 1000.0;
    static constexpr double sigClk0 = 1000.0;

    Vector3 refCrd = Vector3::Zero();    ///< the known position, if any [m]
    Vector3 antEccNEU = Vector3::Zero(); ///< from the marker to the antenna [m]

    // Times [s]; 0 switches the feature off.
    double maxSolGap = 0.0;  ///< a longer gap between solutions restarts the filter
    double quickStart = 0.0; ///< the position stays without process noise this long after a start
    double corrSync = 0.0;   ///< an epoch waits until the corrections lag less than this
    double pppAverage = 0.0; ///< the window of the moving averages

    std::string pppCorrMount = {}; ///< the one stream whose corrections are used; empty for all
    std::string antennaName = {};
    QString nmeaFile = {};
    QString antexFile = {};
    QString obsFileName = {};
    QString navFileName = {};
    QString corrFileName = {};

    bool pppMode = false; ///< with orbit and clock corrections, not broadcast values alone
    bool rnxAppend = false;
    bool usePhase = false;
    bool estTropo = false;
    bool useGlonass = false;
    bool useGalileo = false;

    bool refCrdSet() const { return refCrd != Vector3::Zero(); }
    bool usesSystem(char system) const {
        return system == 'G' || (system == 'R' && useGlonass) || (system == 'E' && useGalileo);
    }
};
