#pragma once

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;

/// The handler of the signals that end a run. It only wakes the event loop, so that the program
/// can end in order.
void catch_signal(int signal);

/// Catches SIGINT, SIGTERM and SIGHUP for as long as it lives, so that Ctrl-C, `kill`, a service
/// manager and a closed terminal all end a run in order. One of them that was ignored when it
/// began, as under `nohup`, stays ignored. Signals that come after the first change nothing: the
/// end that has begun goes on. There is at most one.
class t_interrupt : public QObject {
    Q_OBJECT

public:
    t_interrupt();
    ~t_interrupt() override;

    /// For work that keeps the event loop from running.
    static bool happened();
    /// What the log and standard output say of the first signal caught; empty when none came.
    static std::string endText();

signals:
    void interrupted();

private:
    std::unique_ptr<QSocketNotifier> _notifier;
};
