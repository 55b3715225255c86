#pragma once

#include "support/clock.h"

#include <optional>

/// Paces a complaint that may come for every record, such as one of a stream whose clock is wrong:
/// it is let through when it begins, and then at most once an interval, so that the log stays
/// readable and small.
class t_reportPace {
public:
    explicit t_reportPace(t_clock::t_duration interval) : _interval(interval) {}

    /// Counts one more record. When the complaint is to be made now, gives how many records it
    /// covers: this one and those held back since the last.
    std::optional<int> count();

private:
    const t_clock::t_duration _interval;
    t_deadline _nextReport{t_clock::t_duration::zero()};
    int _heldBack = 0;
};
