#pragma once

#include "retrieval/tcpconnection.h"
#include "upload/uploadentry.h"

#include <functional>
#include <optional>
#include <string_view>

/// The socket and login of an NTRIP version 1 source. It lives in the thread that uses it, and
/// every wait gives way to the stop signal.
class t_sourceConnection {
public:
    using t_report = std::function<void(const QByteArray& message)>;

    t_sourceConnection(t_uploadTarget target, const t_stopSignal& stop, t_report report);

    /// Whether the connection is open. If it was not, and the last attempt is long enough ago, this
    /// connects and logs in.
    bool open();
    /// False while the peer has not taken what was sent before. A peer that stays so is dropped.
    bool isReadyForMore();
    void send(std::string_view bytes);
    /// Lets time pass while the socket does its work.
    void idle(t_clock::t_duration duration);

private:
    bool attemptIsDue();
    /// Nothing when the broadcaster accepts; else its answer as it may be shown, empty when there
    /// was none.
    std::optional<QByteArray> logIn();
    bool fail(const QByteArray& message);

    const t_uploadTarget _target;
    const t_report _report;
    t_eventWait _wait;
    t_tcpConnection _socket;
    int _trial = 0;
    std::optional<t_clock::t_duration> _lastAttempt;
    t_deadline _stallLimit;
};
