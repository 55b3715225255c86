#pragma once

#include "decoders/antennainfo.h"
#include "decoders/observation.h"

#include <string>
#include <vector>

/// What a decoder leaves for its stream thread after each block.
struct t_decoderResults {
    std::vector<t_obs> decodedObs;
    std::vector<int> msgTypes; ///< the number of every RTCM message seen
    std::vector<std::string> antennaDescriptors;
    std::vector<t_antInfo> antennaPositions;

    /// The lists keep their memory for the next block.
    void clearResults() {
        decodedObs.clear();
        msgTypes.clear();
        antennaDescriptors.clear();
        antennaPositions.clear();
    }
};
