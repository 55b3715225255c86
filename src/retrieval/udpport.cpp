#include "retrieval/udpport.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>

bool t_udpPort::open(int port) {
    _socket = std::make_unique<QUdpSocket>();
    _socket->setProxy(QNetworkProxy::NoProxy);
    if (!_socket->bind(QHostAddress::Any, port)) {
        _errorText = _socket->errorString().toUtf8();
        close();
    }
    return isOpen();
}

void t_udpPort::send(const QByteArray& datagram, const QHostAddress& address, int port) {
    _socket->writeDatagram(datagram, address, port);
}

std::optional<QByteArray> t_udpPort::receive(const t_deadline& deadline, const QHostAddress& sender,
                                             int minSize,
                                             const std::function<void()>& whileWaiting) {
    QNetworkDatagram datagram;
    const bool received = _eventWait.until(deadline, [&] {
        if (whileWaiting) {
            whileWaiting();
        }
        if (!_socket->hasPendingDatagrams()) {
            return false;
        }
        datagram = _socket->receiveDatagram();
        // The port is dual-stack, so an IPv4 sender shows as a mapped IPv6 address.
        return datagram.isValid() && datagram.data().size() >= minSize &&
               (sender.isNull() || datagram.senderAddress().isEqual(sender));
    });
    return received ? std::optional(datagram.data()) : std::nullopt;
}
