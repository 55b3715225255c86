#pragma once

#include "decoders/observation.h"
#include "decoders/rtcm2rtk.h"
#include "support/matrix.h"

#include <map>

class t_ephStore;

namespace rtcm2 {

/// Gathers the phase corrections of message 20 and the range corrections of message 21 into epochs,
/// and rebuilds from them what the reference station observed. GPS only.
class RTCM2_2021 {
public:
    /// True when the message completes the epoch, which is then held until the next message.
    bool extract(const RTCM2packet& packet);

    /// Appends the observations of the completed epoch to `out`, and to `errmsg` a line for each
    /// satellite whose corrections refer to an ephemeris that the store lacks.
    void translateCorr2Obs(const Vector3& station, const t_ephStore& ephemerides,
                           const ruxTime& now, std::vector<t_obs>& out,
                           std::vector<std::string>& errmsg) const;

private:
    struct t_correction {
        double metres = 0.0;
        int IOD = 0;
        bool pCode = false;
        int slipCount = -1; ///< phases only
    };
    /// L1 and L2 phase, then L1 and L2 range.
    using HiResCorr = std::array<std::optional<t_correction>, 4>;

    static t_correction readPhaseCorrection(t_bitReader bits, int band);
    static t_correction readRangeCorrection(t_bitReader bits, bool pCode);
    static void store(t_obs& obs, std::size_t kind, const t_correction& correction, double metres);

    std::map<t_prn, HiResCorr> _satellites;
    double _secondsOfHour = 0.0;
    bool _complete = false;
};

} // namespace rtcm2
