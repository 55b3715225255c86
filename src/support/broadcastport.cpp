#include "support/broadcastport.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <limits>
#include <vector>

#include <poll.h>

namespace {

/// What the clients get in all at the end. A client that keeps up takes the epochs still held
/// from a thousand streams in well under a second; this bounds a slow one.
constexpr int kDrainLimitMs = 10'000;
/// A client that takes nothing for this long at the end has stopped reading.
constexpr int kStalledAfterMs = 1'000;
/// How long to wait at most for any client to take more, before looking again.
constexpr int kPollMs = 20;

struct t_drainingClient {
    QTcpSocket* socket;
    qint64 backlog; ///< [bytes]
    QDeadlineTimer stalled;
};

/// Hands the system what it takes. True when the client is done: it has everything, has gone, or
/// has stopped reading.
bool drainOnce(t_drainingClient& client) {
    client.socket->flush();
    const qint64 backlog = client.socket->bytesToWrite();
    if (backlog < client.backlog) {
        client.backlog = backlog;
        client.stalled.setRemainingTime(kStalledAfterMs);
    }
    return backlog == 0 || client.socket->state() != QAbstractSocket::ConnectedState ||
           client.stalled.hasExpired();
}

/// Waits until one of the clients can take more, or a short while has passed.
void waitUntilWritable(const std::vector<t_drainingClient>& clients) {
    std::vector<pollfd> descriptors;
    for (const t_drainingClient& client : clients) {
        descriptors.push_back({static_cast<int>(client.socket->socketDescriptor()), POLLOUT, 0});
    }
    ::poll(descriptors.data(), descriptors.size(), kPollMs);
}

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
        } else {
            // What the system takes now need not wait for the event loop.
            client->flush();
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
    std::vector<t_drainingClient> draining;
    for (QTcpSocket* client : std::exchange(_clients, {})) {
        client->disconnect(this);
        draining.push_back({client, client->bytesToWrite(), QDeadlineTimer(kStalledAfterMs)});
    }
    const QDeadlineTimer limit(kDrainLimitMs);
    while (!draining.empty() && !limit.hasExpired()) {
        std::erase_if(draining, drainOnce);
        waitUntilWritable(draining);
    }
}
