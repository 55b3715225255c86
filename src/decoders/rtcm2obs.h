#pragma once

#include "decoders/observation.h"
#include "decoders/rtcm2rtk.h"

#include <bitset>

namespace rtcm2 {

/// Gathers the carrier phases of message 18 and the pseudoranges of message 19 into epochs.
///
/// An epoch is complete with the phases and ranges of GPS on both frequencies. Once the stream has
/// shown GLONASS it waits for those of GLONASS too, but only until the next epoch begins.
class RTCM2_Obs {
public:
    /// Appends the epoch that the message completes, if any, and says whether there was one.
    bool extract(const RTCM2packet& packet, const ruxTime& now, std::vector<t_obs>& out);

private:
    /// By band, whether ranges and whether phases have come.
    using t_kinds = std::bitset<4>;

    bool matchesEpoch(double glonassSecondsOfHour) const;
    void store(const t_rtkMessage& message, char system, bool phases);
    t_obs& recordOf(t_prn prn);
    /// Delivers the epoch if GPS is complete, and starts anew.
    bool close(std::vector<t_obs>& out);

    ruxTime _time;
    std::vector<t_obs> _records; ///< with the phases as transmitted
    t_kinds _gpsKinds;
    t_kinds _glonassKinds;
    bool _expectsGlonass = false;
};

} // namespace rtcm2
