#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

/// The SIGINT handler. It only wakes the event loop, so that the program can end in order.
void catch_signal(int signal);

/// Catches Ctrl-C for as long as it lives. There is at most one.
class t_interrupt : public QObject {
    Q_OBJECT

public:
    t_interrupt();
    ~t_interrupt() override;

    /// For work that keeps the event loop from running.
    static bool happened();

signals:
    void interrupted();

private:
    std::unique_ptr<QSocketNotifier> _notifier;
};
