#pragma once

// The RTCM 2 messages that describe the reference station. Each reader gives nothing for a frame of
// the wrong length.

#include "decoders/antennainfo.h"
#include "decoders/rtcm2frame.h"
#include "support/matrix.h"

#include <string>

namespace rtcm2 {

/// Message 3: the L1 phase centre, Earth-centred, to the centimetre [m].
std::optional<Vector3> readStationPosition(const RTCM2packet& packet);
/// Message 22: what is to be added to that [m].
std::optional<Vector3> readPositionOffset(const RTCM2packet& packet);
/// Message 23: the antenna descriptor.
std::optional<std::string> readAntennaType(const RTCM2packet& packet);
/// Message 24.
std::optional<t_antInfo> readReferencePoint(const RTCM2packet& packet);

} // namespace rtcm2
