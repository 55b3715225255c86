#pragma once

#include "output/epochsynchronizer.h"
#include "support/outputfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class t_broadcastPort;
struct t_obs;

/// Sends the observations of all streams as text: at once to the unsynchronized port, and epoch by
/// epoch to the synchronized port and the feed file.
class t_feedEngine {
public:
    /// Each of the three may be empty.
    t_feedEngine(const QString& fileName, std::unique_ptr<t_broadcastPort> syncPort,
                 std::unique_ptr<t_broadcastPort> usyncPort);
    /// Writes the epochs still held.
    ~t_feedEngine();

    void configure(int waitTimeSec, int samplingSec) {
        _epochs.configure(waitTimeSec, samplingSec);
    }

    /// Takes the records of one block. Gives the first that came too late for its epoch, or null.
    const t_obs* add(std::string_view staID, std::span<const t_obs> records);

private:
    void writeEpoch(std::string_view block);
    void sendReleased();

    t_outputFile _file; ///< continued only with epochs later than its last
    std::unique_ptr<t_broadcastPort> _syncPort;
    std::unique_ptr<t_broadcastPort> _usyncPort;
    t_epochSynchronizer _epochs;
    std::string _lines;
    /// The epochs released by one call, sent together: a port checks a client's backlog before
    /// each text, and must not take one that keeps up for stalled while several epochs pile up.
    std::string _released;
};
