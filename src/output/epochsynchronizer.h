#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Gathers the feed lines of all streams by epoch, and releases an epoch once a line arrives that
/// is the wait time newer.
class t_epochSynchronizer {
public:
    /// Receives a released epoch: its key, and its lines, the last to arrive first, and an empty
    /// line.
    using t_sink = std::function<void(std::int64_t key, std::string_view block)>;

    explicit t_epochSynchronizer(t_sink sink) : _sink(std::move(sink)) {}

    /// The wait is at least 1 s. With a sampling, only epochs whose key is a multiple of it go out.
    void configure(int waitTimeSec, int samplingSec);
    /// Files a line, with its line feed, under its epochKey(). False when it comes too late.
    bool add(std::int64_t key, std::string_view line);
    /// Releases all that is held, at the end of a run.
    void releaseAll();

private:
    void releaseUpTo(std::int64_t key);

    t_sink _sink;
    int _waitTime = 1;
    int _samplingRate = 0;
    std::map<std::int64_t, std::string> _epochs; ///< the lines in their order of arrival
    std::optional<std::int64_t> _lastDumpSec;
    std::string _block;
};
