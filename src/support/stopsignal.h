#pragma once

#include "support/clock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

/// A request to stop, made by one thread and seen by another, which wakes the other from its sleep.
class t_stopSignal {
public:
    void request();
    bool requested() const { return _requested; }

    /// Sleeps on the replaceable clock. False when a stop was requested before the time was over.
    bool sleep(t_clock::t_duration duration) const;

private:
    std::atomic<bool> _requested = false;
    mutable std::mutex _mutex;
    mutable std::condition_variable _wakeUp;
};
