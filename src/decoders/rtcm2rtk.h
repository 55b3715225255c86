#pragma once

// What the RTCM 2 messages 18 to 21 have in common: a word with the frequency and the time, and
// then two words for each satellite.

#include "app/prn.h"
#include "app/ruxtime.h"
#include "decoders/rtcm2frame.h"

namespace rtcm2 {

struct t_rtkMessage {
    struct t_satellite {
        t_prn prn;
        bool moreMessages; ///< others of the same epoch follow
        bool pCode;
        t_bitReader rest; ///< the 40 bits in which the message types differ
    };

    int band = 0;                        ///< 0 for L1, 1 for L2
    double secondsOfHour = 0;            ///< on the clock of the satellites' system
    std::vector<t_satellite> satellites; ///< at least one; they borrow the packet's data
};

/// None for a frame of the wrong length, or of a frequency other than L1 and L2.
std::optional<t_rtkMessage> readRtkMessage(const RTCM2packet& packet);

/// The instant nearest to `reference` that lies so many seconds after a full hour.
ruxTime resolveEpoch(double secondsOfHour, const ruxTime& reference);

} // namespace rtcm2
