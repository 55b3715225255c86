/*
 * Connects to a host by trying its addresses one after the other, then reads and writes with a
 * deadline on each wait. The waits run through _eventWait until a condition on the socket holds or
 * the time is up. Failures before there is a socket are kept as text in _failure, while later ones
 * are left to the socket, and errorText() looks in that order.
 */
#include "retrieval/tcpconnection.h"

#include "app/ruxsettings.h"
#include "retrieval/casterreply.h"
#include "retrieval/hostlookup.h"
#include "support/portnumber.h"
#include "support/qtbytes.h"

#include <QNetworkProxy>

namespace {

constexpr qint64 kReadBufferBytes = 256 * 1024;
/// How long an address may stay silent while the host has others, as when IPv6 is not routed.
constexpr std::chrono::seconds kTimePerAddress(4);

} // namespace

std::optional<t_endpoint> configuredProxy() {
    const ruxSettings settings;
    const t_endpoint proxy{settings.text("proxyHost").trimmed(), settings.integer("proxyPort")};
    // A host that is empty or only blanks means no proxy, whatever the port says.
    return proxy.host.isEmpty() ? std::nullopt : std::optional(proxy);
}

bool t_tcpConnection::open(const t_endpoint& peer, const t_deadline& deadline) {
    const auto dial = [&](const QHostAddress& address) {
        auto socket = std::make_unique<QTcpSocket>();
        // Without this the socket would follow the proxy set for the whole application.
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(address, peer.port);
        return socket;
    };
    return open(peer, dial, deadline);
}

bool t_tcpConnection::open(const t_endpoint& peer, const t_dialer& dial,
                           const t_deadline& deadline) {
    close();
    if (!isPortNumber(peer.port)) {
        _failure = toByteArray(portOutOfRange(std::to_string(peer.port)));
        return false;
    }
    QList<QHostAddress> addresses = lookUpHost(peer.host, _eventWait, deadline);
    if (addresses.isEmpty()) {
        _failure = deadline.expired() ? "Host lookup timeout" : "Host not found";
        return false;
    }
    for (bool inTime = true; inTime && !addresses.isEmpty();) {
        _socket = dial(addresses.takeFirst());
        // Once the buffer is full, Qt stops reading, so TCP slows a fast peer down instead of
        // letting memory grow.
        _socket->setReadBufferSize(kReadBufferBytes);
        // The limit counts only while other addresses remain; the last may use all the time left.
        // With three silent addresses and 20 s, the first two get about 4 s each and the third
        // about 12 s.
        const t_deadline nextAddress(kTimePerAddress);
        inTime = _eventWait.until(deadline, [&] {
            return isConnected() || _socket->state() == QAbstractSocket::UnconnectedState ||
                   (!addresses.isEmpty() && nextAddress.expired());
        });
        // A quick peer may have sent and closed within one round of events.
        if (isConnected() || _socket->bytesAvailable() > 0) {
            return true;
        }
    }
    // Qt names a refusal or an unreachable network; a socket that is still trying has no error.
    if (_socket->error() == QAbstractSocket::UnknownSocketError) {
        _failure = "Connect timeout";
    }
    return false;
}

bool t_tcpConnection::write(const QByteArray& bytes, const t_deadline& deadline) {
    if (!isConnected()) {
        return false;
    }
    post(bytes);
    // No bytes left to write means that the system has taken them, not that the peer has received
    // them.
    return _eventWait.until(deadline,
                            [this] { return _socket->bytesToWrite() == 0 || !isConnected(); });
}

void t_tcpConnection::post(const QByteArray& bytes) {
    if (isConnected()) {
        _socket->write(bytes);
        _socket->flush();
    }
}

QByteArray t_tcpConnection::read(const t_deadline& deadline) {
    // Bytes are looked for before the state of the connection, so what a peer sent before closing
    // is still delivered.
    const bool hasEnded = _socket && _eventWait.until(deadline, [this] {
        return _socket->bytesAvailable() > 0 || !isConnected();
    });
    return hasEnded && _socket->bytesAvailable() > 0 ? _socket->readAll() : QByteArray();
}

QByteArray t_tcpConnection::readHead(t_replyHead& head, const t_deadline& deadline) {
    for (;;) {
        const QByteArray block = read(deadline);
        // What follows the head in the same block is handed back, or the start of the body would
        // be lost. An empty block, from a timeout or a lost connection, ends the loop too, so an
        // empty result does not tell whether the head is complete.
        if (std::string_view rest = asText(block); head.read(rest) || block.isEmpty()) {
            return toByteArray(rest);
        }
    }
}

void t_tcpConnection::discardInput() {
    // Drops only what has already arrived; bytes still under way will be read later.
    if (_socket && _socket->bytesAvailable() > 0) {
        _socket->skip(_socket->bytesAvailable());
    }
}

bool t_tcpConnection::isConnected() const {
    // When the peer ends TLS, Qt sets the error and waits for it to close the connection too.
    return _socket && _socket->state() == QAbstractSocket::ConnectedState &&
           _socket->error() != QAbstractSocket::RemoteHostClosedError;
}

QByteArray t_tcpConnection::errorText() const {
    if (!_failure.isEmpty()) {
        return _failure;
    }
    return _socket && !isConnected() ? _socket->errorString().toUtf8() : QByteArray();
}

QHostAddress t_tcpConnection::peerAddress() const {
    return _socket ? _socket->peerAddress() : QHostAddress();
}
