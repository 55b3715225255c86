#pragma once

// Observations as RTCM 3 frames: the opposite of the parser, for tests and benchmarks.

#include "decoders/antennainfo.h"
#include "decoders/observation.h"

#include <optional>
#include <span>
#include <string>

struct t_encoding {
    int type = 7; ///< MSM 1 to 7; or 1 to 4 for the legacy messages 1001-1004 and 1009-1012
    /// Every signal's lock time indicator. Without one, a phase gets 0 if its record has the band's
    /// bit in dataFlags2, and else the highest value.
    std::optional<int> lockTime = std::nullopt;
    bool closesEpoch = true;                     ///< the last message says that none follows
    std::optional<int> timeField = std::nullopt; ///< in place of the records' time
};

/// The records of one epoch as MSM, one message for each system, or more where 64 cells are too
/// few.
///
/// A group's signal is the one that codeTypes names, or else the first of its table. A satellite's
/// phases must stay within a kilometre of its ranges, and GLONASS needs slotNum.
std::string encodeMsm(std::span<const t_obs> epoch, const t_encoding& encoding = {});

/// The GPS, SBAS and GLONASS records of one epoch as legacy messages, with L1 C/A and L2 P.
std::string encodeLegacy(std::span<const t_obs> epoch, const t_encoding& encoding = {.type = 4});

/// Message 1006, or 1005 without a height.
std::string encodeAntennaPosition(const t_antInfo& antenna);
/// Message 1008.
std::string encodeAntennaDescriptor(std::string_view descriptor);
