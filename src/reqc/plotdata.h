#pragma once

// What the quality check hands to its plots. Times are hours: the modified Julian date times 24.

#include "app/prn.h"

#include <QString>

#include <map>
#include <vector>

/// The value of one window of a satellite, at the satellite's direction.
struct t_polarPoint {
    double az = 0.0;  ///< azimuth [deg]
    double zen = 0.0; ///< zenith distance [deg]
    double value = 0.0;
};

/// The start times of one satellite's windows, by what became of each frequency in them.
struct t_availData {
    std::vector<double> L1ok, L2ok;
    std::vector<double> L1slip, L2slip;
    std::vector<double> L1gap, L2gap;
    std::vector<double> eleDeg; ///< elevation [deg] at the times `eleTim`
    std::vector<double> eleTim;
};

using t_availDataMap = std::map<t_prn, t_availData>;

/// Satellite count and position dilution of precision: three series of one length.
struct t_dopData {
    std::vector<double> mjdX24;
    std::vector<double> numSat;
    std::vector<double> PDOP;
};

/// The results of one observation file.
struct t_plotData {
    QString fileName;                     ///< of the observation file, with its directory
    std::vector<t_polarPoint> MP1, MP2;   ///< multipath RMS [m]
    std::vector<t_polarPoint> SNR1, SNR2; ///< lowest signal-strength class, 1 to 9; 0 for none
    t_availDataMap availability;
    t_dopData dop;
};
