#include "retrieval/eventwait.h"

namespace {

/// A stop is no event, so it is looked for this often.
constexpr t_clock::t_duration kStopCheckInterval(400);

} // namespace

bool t_eventWait::until(const t_deadline& deadline, const std::function<bool()>& done) {
    while (!_stop.requested()) {
        if (done()) {
            return true;
        }
        if (deadline.expired()) {
            break;
        }
        _alarm.start(deadline.nextWait(kStopCheckInterval));
        _loop.processEvents(QEventLoop::WaitForMoreEvents);
        _alarm.stop();
    }
    return false;
}
