#pragma once

#include "support/clock.h"

#include <atomic>
#include <string_view>

/// Stands in for the system's clock for as long as it lives. Make it before the threads that use
/// it.
class t_fakeClock : public t_clock {
public:
    /// Starts at a GPS time ("2024-03-13T16:35:45"). With the speed 0 it moves only by advance();
    /// otherwise it also runs that many times as fast as real time.
    explicit t_fakeClock(std::string_view gpsTime, int speed = 0);
    ~t_fakeClock() override;

    void advance(t_duration duration) { _advancedMs += duration.count(); }
    /// Moves on to the end of the wait that a thread is in, or enters next, and no further.
    void skipWait() { _skipsWait = true; }

    t_duration utc() const override { return _startUtc + monotonic(); }
    t_duration monotonic() const override;
    t_duration realWait(t_duration wanted) const override;

private:
    const t_duration _startUtc;
    const int _speed;
    const std::chrono::steady_clock::time_point _realStart = std::chrono::steady_clock::now();
    mutable std::atomic<t_duration::rep> _advancedMs = 0;
    mutable std::atomic<bool> _skipsWait = false;
};
