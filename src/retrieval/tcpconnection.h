#pragma once

#include "retrieval/eventwait.h"

#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

class t_replyHead;

/// Where a TCP connection goes.
struct t_endpoint {
    QString host;
    int port = 0;
};

/// The HTTP proxy of the settings, if there is one.
std::optional<t_endpoint> configuredProxy();

/// A TCP connection with blocking calls that give way to a stop. It never uses a proxy of its own
/// accord, whatever the environment says.
class t_tcpConnection {
public:
    /// Makes a socket that has begun to connect by way of this address.
    using t_dialer = std::function<std::unique_ptr<QTcpSocket>(const QHostAddress& address)>;

    explicit t_tcpConnection(t_eventWait& eventWait) : _eventWait(eventWait) {}

    /// Looks the host up and connects to the first of its addresses that accepts. A port outside
    /// 1-65535 is not tried.
    bool open(const t_endpoint& peer, const t_deadline& deadline);
    /// The same with sockets of the caller's making, which connect to the peer's port.
    bool open(const t_endpoint& peer, const t_dialer& dial, const t_deadline& deadline);
    /// Closes at once; what is not yet sent is lost.
    void close() {
        _socket.reset();
        _failure.clear();
    }

    /// Waits until the system has taken the bytes.
    bool write(const QByteArray& bytes, const t_deadline& deadline);
    /// Sends without waiting.
    void post(const QByteArray& bytes);
    /// All that has arrived, as soon as there is any, also after the peer has closed. Empty when
    /// nothing comes.
    QByteArray read(const t_deadline& deadline);
    /// Reads until the head of a reply has ended or nothing comes, and gives the bytes behind it.
    QByteArray readHead(t_replyHead& head, const t_deadline& deadline);
    /// Throws away what has arrived.
    void discardInput();

    bool isConnected() const;
    /// Whether the system has yet to take some of what was posted.
    bool hasUnsentBytes() const { return _socket && _socket->bytesToWrite() > 0; }
    /// Why the connection is gone or could not be made, such as "Host not found"; empty while it
    /// stands.
    QByteArray errorText() const;
    QHostAddress peerAddress() const;

private:
    t_eventWait& _eventWait;
    std::unique_ptr<QTcpSocket> _socket;
    QByteArray _failure; ///< why the last open() failed before a socket could say so
};
