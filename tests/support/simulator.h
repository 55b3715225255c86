#pragma once

#include "tests/support/rtcm3encoder.h"

#include <vector>

struct t_simulatedStation {
    /// Of "GRESJC". They have 10, 8, 8, 2, 2 and 10 satellites, which never set.
    std::string systems = "GREC";
    bool legacy = false; ///< 1004 and 1012 in place of MSM7; only G, R and S
    int rateHz = 1;
    int seed = 0; ///< stations with different seeds have different values
    t_antInfo antenna = {4027893.6, 307045.9, 4919475.1, t_antInfo::ARP, 0.125, true, 1006};
    std::string antennaDescriptor = "SIMULATED       NONE";
};

/// A reference station's RTCM 3 stream for any time. The values are smooth functions of the time
/// alone, free of noise and slips; they are plausible, but belong to no real orbit.
class t_simulator {
public:
    explicit t_simulator(t_simulatedStation station = {}) : _station(std::move(station)) {}

    /// What a decoder should make of epoch(), to the resolution of the messages.
    std::vector<t_obs> observations(const ruxTime& time) const;
    /// The observation frames of one epoch.
    std::string epoch(const ruxTime& time) const;
    /// The frames of messages 1006 and 1008.
    std::string stationFrames() const;

    /// The epochs of some whole seconds, with the station's frames at every tenth second of GPS
    /// time.
    std::string stream(const ruxTime& start, int seconds = 1) const;
    /// The same as a raw stream file for a replay, with one block a second.
    std::string rawFile(std::string_view staID, const ruxTime& start, int seconds) const;

private:
    t_simulatedStation _station;
};
