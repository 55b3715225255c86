#include "support/broadcastport.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <limits>

namespace {

constexpr int kDrainLimitMs = 500;
constexpr int kStalledAfterMs = 100;

} // namespace

t_broadcastPort::t_broadcastPort() = default;

t_broadcastPort::~t_broadcastPort() {
    drain();
}

bool t_broadcastPort::listen(int port) {
    drain();
    _server = std::make_unique<QTcpServer>();
    _server->setProxy(QNetworkProxy::NoProxy);
    connect(_server.get(), &QTcpServer::newConnection, this, &t_broadcastPort::acceptClients);
    return port > 0 && port <= std::numeric_limits<quint16>::max() &&
           _server->listen(QHostAddress::AnyIPv4, port);
}

void t_broadcastPort::send(std::string_view text) {
    // Backwards, since dropping a client shortens the list.
    for (auto i = _clients.size(); i-- > 0;) {
        QTcpSocket* client = _clients[i];
        if (client->bytesToWrite() > kMaxBacklogBytes ||
            client->write(text.data(), std::ssize(text)) < 0) {
            drop(client);
        }
    }
}

void t_broadcastPort::acceptClients() {
    while (QTcpSocket* client = _server->nextPendingConnection()) {
        connect(client, &QTcpSocket::readyRead, this, [client] { client->readAll(); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
        _clients.push_back(client);
        emit newClient(static_cast<int>(_clients.size()));
    }
}

void t_broadcastPort::drop(QTcpSocket* client) {
    std::erase(_clients, client);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

void t_broadcastPort::drain() {
    const QDeadlineTimer limit(kDrainLimitMs);
    for (QTcpSocket* client : std::exchange(_clients, {})) {
        client->disconnect(this);
        client->flush();
        while (client->bytesToWrite() > 0 && !limit.hasExpired() &&
               client->waitForBytesWritten(kStalledAfterMs)) {
        }
    }
}
