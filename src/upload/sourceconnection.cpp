#include "upload/sourceconnection.h"

#include "app/version.h"

#include <QNetworkProxy>

#include <algorithm>

namespace {

constexpr std::chrono::seconds kConnectTimeout(5);
constexpr std::chrono::seconds kReplyTimeout(30);
constexpr std::chrono::seconds kStallTimeout(60);
constexpr qint64 kMaxUnreadBytes = 4096;
/// The wait between attempts doubles up to 2^4 s.
constexpr int kMaxTrial = 4;

constexpr const char* kBroken = "Broadcaster: Connection broken";

bool isAcceptance(const QByteArray& replyLine) {
    return replyLine.contains("OK") && !replyLine.startsWith("ERROR") &&
           !replyLine.startsWith("SOURCETABLE");
}

} // namespace

t_sourceConnection::t_sourceConnection(t_uploadTarget target, const t_stopSignal& stop,
                                       t_report report)
    : _target(std::move(target)), _report(std::move(report)), _wait(stop),
      _stallLimit(kStallTimeout) {
    _socket.setProxy(QNetworkProxy::NoProxy);
    _socket.setReadBufferSize(kMaxUnreadBytes);
}

bool t_sourceConnection::open() {
    if (isConnected()) {
        return true;
    }
    _socket.abort();
    if (!attemptIsDue()) {
        return false;
    }
    if (!connectToHost()) {
        return fail("Broadcaster: Connect timeout");
    }
    if (!logIn()) {
        return fail(kBroken);
    }
    _report("Broadcaster: Connection opened");
    _trial = 0;
    return isConnected();
}

bool t_sourceConnection::isReadyForMore() {
    const bool stalled = _socket.bytesToWrite() > 0;
    if (stalled && _stallLimit.expired()) {
        return fail(kBroken);
    }
    return !stalled;
}

void t_sourceConnection::send(std::string_view bytes) {
    _socket.write(bytes.data(), std::ssize(bytes));
    _socket.flush();
    _stallLimit = t_deadline(kStallTimeout);
}

void t_sourceConnection::idle(t_clock::t_duration duration) {
    _wait.until(t_deadline(duration), [this] {
        // With its buffer full, the socket would not notice that the peer has closed.
        if (_socket.isOpen()) {
            _socket.readAll();
        }
        return false;
    });
}

bool t_sourceConnection::attemptIsDue() {
    const std::chrono::seconds backOff(1 << _trial);
    _trial = std::min(_trial + 1, kMaxTrial);
    const t_clock::t_duration now = t_clock::current().monotonic();
    if (_lastAttempt && now - *_lastAttempt < backOff) {
        return false;
    }
    _lastAttempt = now;
    return true;
}

bool t_sourceConnection::connectToHost() {
    _socket.connectToHost(_target.host, static_cast<quint16>(_target.port));
    _wait.until(t_deadline(kConnectTimeout), [this] {
        return isConnected() || _socket.state() == QAbstractSocket::UnconnectedState;
    });
    return isConnected();
}

bool t_sourceConnection::logIn() {
    _socket.write("SOURCE " + _target.password.toLatin1() + " /" + _target.mountpoint.toLatin1() +
                  "\r\nSource-Agent: NTRIP " RUX_NAME "/" RUX_VERSION "\r\n\r\n");
    // Some broadcasters end their "OK" with no line feed.
    _wait.until(t_deadline(kReplyTimeout), [this] {
        const QByteArray reply = _socket.peek(kMaxUnreadBytes);
        return !isConnected() || reply.contains('\n') || reply.contains("OK") ||
               reply.size() == kMaxUnreadBytes;
    });
    return isAcceptance(_socket.readLine());
}

bool t_sourceConnection::fail(const char* message) {
    _socket.abort();
    if (!_wait.stopRequested()) {
        _report(message);
    }
    return false;
}
