#pragma once

// The messages that describe the reference station: RTCM 10403.3, sections 3.5.2 and 3.5.3. Each
// reader gives nothing for a message that is too short.

#include "decoders/antennainfo.h"
#include "support/bits.h"

#include <optional>
#include <string>

/// Message 1005 or 1006.
std::optional<t_antInfo> readAntennaPosition(t_byteSpan message);
/// The antenna descriptor of message 1007, 1008 or 1033.
std::optional<std::string> readAntennaDescriptor(t_byteSpan message);
