#pragma once

#include "support/stopsignal.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

/// The one way in which transports wait: asleep in the thread's event dispatcher, so that sockets
/// and serial ports move their data, and a window that downloads stays alive.
///
/// Make it in the thread that waits, before the sockets, since it gives that thread a dispatcher.
class t_eventWait {
public:
    explicit t_eventWait(const t_stopSignal& stop) : _stop(stop) {}

    /// Asks `done` at once and after every event. False when the deadline or a stop comes first.
    bool until(const t_deadline& deadline, const std::function<bool()>& done);
    bool stopRequested() const { return _stop.requested(); }

private:
    const t_stopSignal& _stop;
    QEventLoop _loop;
    QTimer _alarm;
};
