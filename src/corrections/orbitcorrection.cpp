/*
 * Splits the difference between broadcast and precise orbits along the axes of the broadcast
 * orbit, and fills one satellite's correction record with the parts and the clock term.
 */
#include "corrections/orbitcorrection.h"

#include "app/geodesy.h"
#include "app/ruxconst.h"

#include <cmath>

std::optional<t_satState> stateWithinADay(const t_eph& eph, const ruxTime& time) {
    // The limit holds in both directions and includes a difference of exactly 86400 s. Beyond it
    // eph.position() is not called.
    return std::abs(time - eph.TOC()) <= kSecondsPerDay ? eph.position(time) : std::nullopt;
}

Vector3 orbitComponents(const t_satState& broadcast, const Vector3& difference) {
    return XYZ_to_RSW(broadcast.position, broadcast.velocity, difference);
}

ClockOrbit::t_satellite makeCorrection(const t_eph& eph, const Vector3& rao, const Vector3& dotRao,
                                       double clock) {
    return {.ID = eph.prn().number,
            .IOD = eph.IOD(),
            .deltaRadial = rao[0],
            .deltaAlongTrack = rao[1],
            .deltaCrossTrack = rao[2],
            .dotDeltaRadial = dotRao[0],
            .dotDeltaAlongTrack = dotRao[1],
            .dotDeltaCrossTrack = dotRao[2],
            .deltaClockC0 = clock};
}
