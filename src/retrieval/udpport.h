#pragma once

#include "retrieval/eventwait.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <memory>
#include <optional>

/// A local UDP port with a blocking read that gives way to a stop.
class t_udpPort {
public:
    explicit t_udpPort(t_eventWait& eventWait) : _eventWait(eventWait) {}

    /// Binds the port on every local address; with 0 the system chooses one.
    bool open(int port = 0);
    void close() { _socket.reset(); }
    bool isOpen() const { return _socket != nullptr; }
    /// Why open() failed.
    const QByteArray& errorText() const { return _errorText; }

    // These need an open port.

    int localPort() const { return _socket->localPort(); }
    void send(const QByteArray& datagram, const QHostAddress& address, int port);
    /// The next datagram of at least `minSize` bytes from the sender; a null sender is anyone.
    /// `whileWaiting` is called at least twice a second.
    std::optional<QByteArray> receive(const t_deadline& deadline, const QHostAddress& sender,
                                      int minSize, const std::function<void()>& whileWaiting = {});

private:
    t_eventWait& _eventWait;
    std::unique_ptr<QUdpSocket> _socket;
    QByteArray _errorText;
};
