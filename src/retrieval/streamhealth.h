#pragma once

#include "support/clock.h"

#include <functional>
#include <optional>

/// Decides when a stream's outages and its spells of corrupted data begin and end. All times are
/// those of a clock that never steps.
class t_streamHealth {
public:
    using t_time = t_clock::t_duration;

    enum class e_trouble { outage, corruption };
    enum class e_change { begin, end };
    /// Told of each change, with the time at which it happened, which is a threshold ago.
    using t_listener = std::function<void(e_trouble trouble, e_change change, t_time when)>;

    struct t_limits {
        t_time segment;  ///< a stretch in which something must decode; 0 for no such check
        t_time failure;  ///< trouble must last longer than this to begin
        t_time recovery; ///< and be over for longer than this to end
    };

    t_streamHealth(const t_limits& limits, t_time now, t_listener listener);

    /// A connection attempt failed, or a read brought nothing.
    void noteFailure(t_time now);
    void noteBlock(bool decoded, t_time now);

private:
    void checkSilence(t_time now);
    void endSegment(t_time now);

    const t_limits _limits;
    const t_listener _listener;

    t_time _lastBlock;
    bool _failedSinceBlock = false;
    bool _inOutage = false;
    std::optional<t_time> _flowingSince; ///< the first block after the last interruption

    t_time _segmentStart;
    bool _segmentIsGood = false;
    t_time _lastGoodSegment;
    t_time _goodRun{0};
    t_time _badRun{0};
    bool _corrupted = false;
};
