/*
 * Keeps one NTRIP source connection: open() connects and logs in when an attempt is due,
 * isReadyForMore() holds back new data while old bytes are unsent, and idle() gives the socket
 * time to work. Failures close the socket, so the next open() starts afresh after the back-off.
 */
#include "upload/sourceconnection.h"

#include "app/version.h"
#include "retrieval/casterreply.h"
#include "support/qtbytes.h"

#include <algorithm>

namespace {

constexpr std::chrono::seconds kConnectTimeout(5);
constexpr std::chrono::seconds kReplyTimeout(30);
constexpr std::chrono::seconds kStallTimeout(60);
constexpr int kMaxReplyBytes = 4096;
/// The wait between attempts doubles up to 2^4 s.
constexpr int kMaxTrial = 4;

constexpr const char* kBroken = "Broadcaster: Connection broken";

// "OK" alone does not prove acceptance: a caster that answers with its source table begins
// "SOURCETABLE 200 OK", which contains it too.
bool isAcceptance(const QByteArray& replyLine) {
    return replyLine.contains("OK") && !replyLine.startsWith("ERROR") &&
           !replyLine.startsWith("SOURCETABLE");
}

} // namespace

t_sourceConnection::t_sourceConnection(t_uploadTarget target, const t_stopSignal& stop,
                                       t_report report)
    : _target(std::move(target)), _report(std::move(report)), _wait(stop), _socket(_wait),
      _stallLimit(kStallTimeout) {}

bool t_sourceConnection::open() {
    if (_socket.isConnected()) {
        return true;
    }
    _socket.close();
    if (!attemptIsDue()) {
        return false;
    }
    if (!_socket.open({_target.host.trimmed(), _target.port}, t_deadline(kConnectTimeout))) {
        return fail("Broadcaster: " + _socket.errorText());
    }
    if (const std::optional<QByteArray> refusal = logIn()) {
        return fail(refusal->isEmpty() ? QByteArray(kBroken)
                                       : "Broadcaster: login refused: " + *refusal);
    }
    _report("Broadcaster: Connection opened");
    // The next loss starts again with a wait of 1 s. As that counts from the start of the last
    // attempt, a connection that lasted longer is renewed without delay.
    _trial = 0;
    return _socket.isConnected();
}

bool t_sourceConnection::isReadyForMore() {
    const bool stalled = _socket.hasUnsentBytes();
    // The limit runs from the last send(). The caller sends nothing while this method returns
    // false, so stuck bytes cannot push the limit back.
    if (stalled && _stallLimit.expired()) {
        return fail(kBroken);
    }
    return !stalled;
}

void t_sourceConnection::send(std::string_view bytes) {
    _socket.post(toByteArray(bytes));
    _stallLimit = t_deadline(kStallTimeout);
}

void t_sourceConnection::idle(t_clock::t_duration duration) {
    // The condition never becomes true, so the wait lasts for the whole duration unless a stop is
    // requested.
    _wait.until(t_deadline(duration), [this] {
        // With its buffer full, the socket would not notice that the peer has closed.
        _socket.discardInput();
        return false;
    });
}

bool t_sourceConnection::attemptIsDue() {
    const std::chrono::seconds backOff(1 << _trial);
    _trial = std::min(_trial + 1, kMaxTrial);
    const t_clock::t_duration now = t_clock::current().monotonic();
    // The first call finds no earlier attempt and is due at once. Later waits are 2^_trial
    // seconds, at most 16.
    if (_lastAttempt && now - *_lastAttempt < backOff) {
        return false;
    }
    _lastAttempt = now;
    return true;
}

std::optional<QByteArray> t_sourceConnection::logIn() {
    _socket.post("SOURCE " + _target.password.toLatin1() + " /" + _target.mountpoint.toLatin1() +
                 "\r\nSource-Agent: NTRIP " RUX_NAME "/" RUX_VERSION "\r\n\r\n");
    const t_deadline deadline(kReplyTimeout);
    QByteArray reply;
    // Some broadcasters end their "OK" with no line feed.
    while (!reply.contains('\n') && !reply.contains("OK") && reply.size() < kMaxReplyBytes) {
        const QByteArray more = _socket.read(deadline);
        if (more.isEmpty()) {
            // What has come so far is judged. If that is nothing, the result is an empty refusal,
            // which open() reports as a broken connection.
            break;
        }
        reply += more;
    }
    // split() gives at least one element, even for an empty reply, so front() is valid.
    const QByteArray line = reply.split('\n').front();
    if (isAcceptance(line)) {
        return std::nullopt;
    }
    if (line.trimmed().isEmpty()) {
        return QByteArray();
    }
    // A broadcaster may repeat what it was sent.
    return toByteArray(
        refusalText({.reply = asText(line)}, {_target.password.toLatin1().toStdString()}));
}

bool t_sourceConnection::fail(const QByteArray& message) {
    _socket.close();
    // Once a stop is requested, the connection ends by our own wish and there is nothing to
    // report.
    if (!_wait.stopRequested()) {
        _report(message);
    }
    return false;
}
