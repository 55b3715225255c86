/*
 * Sets the stop flag under the mutex that sleep() holds while it checks, so no request slips in
 * unseen before the wait.
 */
#include "support/stopsignal.h"

void t_stopSignal::request() {
    const std::scoped_lock lock(_mutex);
    _requested = true;
    _wakeUp.notify_all();
}

bool t_stopSignal::sleep(t_clock::t_duration duration) const {
    const t_deadline deadline(duration);
    std::unique_lock lock(_mutex);
    while (!_requested && !deadline.expired()) {
        _wakeUp.wait_for(lock, deadline.nextWait());
    }
    return !_requested;
}
