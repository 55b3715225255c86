#pragma once

#include "corrections/clock_orbit_rtcm.h"
#include "corrections/ephemeris.h"
#include "decoders/observation.h"

#include <QStringList>

#include <string>
#include <vector>

/// A receiver at a known place under made-up constellations, for testing positions.
///
/// Its codes and phases follow from the satellites' true orbits and clocks, which differ by a metre
/// or so from the broadcast ones; the corrections say by how much. They carry the receiver's clock,
/// tides, troposphere, ionosphere, wind-up and some noise. It is good for half an hour.
class t_madeUpStation {
public:
    /// Earth-fixed [m].
    static Vector3 position() { return {4180000.0, 660000.0, 4756600.0}; }
    static ruxTime defaultStart() { return ruxTime("2024-05-15T10:00:00"); }

    /// `systems` are of "GRE"; Galileo has no corrections and needs none.
    explicit t_madeUpStation(std::string_view systems = "GR",
                             const ruxTime& start = defaultStart());

    const ruxTime& start() const { return _start; }
    /// Of the satellites that are in view at the start.
    const std::vector<t_ephPtr>& ephemerides() const { return _ephemerides; }
    /// The same time always gives the same values.
    std::vector<t_obs> observations(const ruxTime& time) const;
    QStringList correctionLines(const ruxTime& time) const;

    /// Message 1006 and the ephemerides.
    std::string stationFrames() const;
    /// Messages 1060 and 1066.
    std::string correctionFrames(const ruxTime& time) const;
    /// Those of one system, G or R, as one message with orbits and clocks.
    ClockOrbit corrections(char system, const ruxTime& time) const;

    /// A raw stream file with one block of each of these streams at each step: ROVER, with the
    /// observations and every ten seconds the station's frames; the centres ONE and TWO, with the
    /// corrections; and NET, with RTNet text for one satellite.
    std::string rawFile(int seconds, int stepSec) const;

private:
    t_obs observe(const t_eph& eph, const ruxTime& time) const;

    ruxTime _start;
    std::vector<t_ephPtr> _ephemerides;
};
