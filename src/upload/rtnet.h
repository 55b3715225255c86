#pragma once

// RTNet text: the orbits and clocks of a real-time network engine. One epoch is
//
//   *  year month day hour minute second
//   PG05  X Y Z  clock  relativity  dX dY dZ  P1-C1  P1-P2  dT  X Y Z     (one line a satellite)
//   EOE
//
// with positions in kilometres, clock terms in microseconds, and the rest in metres and seconds.

#include "app/prn.h"
#include "app/ruxtime.h"
#include "support/lines.h"
#include "support/matrix.h"

#include <optional>
#include <string_view>
#include <vector>

/// Vectors are Earth-fixed, in the frame IGS08.
struct t_rtnetSatellite {
    t_prn prn;
    Vector3 position = Vector3::Zero();      ///< of the centre of mass [m]
    double clock = 0.0;                      ///< without the relativistic term [s]
    double relativity = 0.0;                 ///< [s]
    Vector3 antennaOffset = Vector3::Zero(); ///< from the centre of mass to the phase centre [m]
    double biasP1C1 = 0.0;                   ///< [m]
    double biasP1P2 = 0.0;                   ///< [m]
    double dT = 0.0;                         ///< [s], never 0
    Vector3 laterPosition = Vector3::Zero(); ///< dT after the epoch [m]
};

struct t_rtnetEpoch {
    ruxTime time;
    std::vector<t_rtnetSatellite> satellites; ///< of GPS and GLONASS, each once
};

/// Finds the epochs in RTNet text that arrives in blocks of any size.
///
/// A satellite line that is incomplete is skipped, and so is an epoch without a valid date or
/// without its "EOE".
class t_rtnetReader {
public:
    t_rtnetReader();

    /// The epochs with satellites that end in this block, in order.
    std::vector<t_rtnetEpoch> read(std::string_view block);

private:
    void readLine(std::string_view line, std::vector<t_rtnetEpoch>& epochs);

    t_lineSplitter _lines;
    std::optional<t_rtnetEpoch> _epoch;
};
