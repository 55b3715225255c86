/*
 * Formats one RTNet epoch for a single satellite, with positions in kilometres.
 */
#pragma once

#include "corrections/ephemeris.h"
#include "support/numbertext.h"

/// RTNet text that puts one satellite where its ephemeris says.
inline std::string sampleRtnetEpoch(const t_eph& eph, const ruxTime& time) {
    const t_satState now = eph.position(time).value();
    const Vector3 km = now.position / 1e3;
    // A second position, one second on, closes the satellite's line, so that its motion follows by
    // difference from the first.
    const Vector3 laterKm = eph.position(time + 1.0).value().position / 1e3;
    return formatText("* %s %s\nP%s %f %f %f %f 0 0 0 0 0 0 1 %f %f %f\nEOE\n",
                      time.datestr(' ').c_str(), time.timestr(1, ' ').c_str(),
                      eph.prn().toString().c_str(), km.x(), km.y(), km.z(), now.clock * 1e6,
                      laterKm.x(), laterKm.y(), laterKm.z());
}
