#include "support/broadcastport.h"

#include "support/numbertext.h"
#include "support/portnumber.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <optional>
#include <vector>

#include <poll.h>

namespace {

/// A client that takes nothing for this long at the end has stopped reading.
constexpr int kStalledAfterMs = 1'000;
/// How long to wait at most for any client to take more, before looking again.
constexpr int kPollMs = 20;

/// Each thread ends its own ports.
thread_local t_portDrain* currentDrain = nullptr;

/// Only when a client is dropped, so that sending costs nothing more.
void reportDrop(const t_portReport& report, const QTcpSocket& client, const std::string& port,
                const std::string& why) {
    if (report) {
        report(formatText("Dropped client %s:%u of %s, which %s",
                          qUtf8Printable(client.peerAddress().toString()),
                          static_cast<unsigned>(client.peerPort()), port.c_str(), why.c_str()));
    }
}

} // namespace

t_portDrain::t_portDrain() : _limit(kLimit), _enclosing(std::exchange(currentDrain, this)) {}

t_portDrain::~t_portDrain() {
    currentDrain = _enclosing;
    // From here, not from when its port closed, a client has to show that it reads.
    for (t_client& client : _clients) {
        client.stalled.setRemainingTime(kStalledAfterMs);
    }
    // Hands the system what it takes. A client is done when it has everything, has gone, or has
    // stopped reading.
    const auto isDone = [](t_client& client) {
        client.socket->flush();
        const qint64 backlog = client.socket->bytesToWrite();
        if (backlog < client.backlog) {
            client.backlog = backlog;
            client.stalled.setRemainingTime(kStalledAfterMs);
        }
        if (backlog == 0 || client.socket->state() != QAbstractSocket::ConnectedState) {
            return true;
        }
        if (client.stalled.hasExpired()) {
            reportDrop(
                client.report, *client.socket, client.port,
                formatText("took nothing for %d s at the end of the run", kStalledAfterMs / 1'000));
            return true;
        }
        return false;
    };
    std::vector<pollfd> descriptors;
    while (!_clients.empty() && !_limit.hasExpired()) {
        std::erase_if(_clients, isDone);
        // Until one of them can take more, or a short while has passed.
        descriptors.clear();
        for (const t_client& client : _clients) {
            descriptors.push_back(
                {static_cast<int>(client.socket->socketDescriptor()), POLLOUT, 0});
        }
        ::poll(descriptors.data(), descriptors.size(),
               static_cast<int>(std::min<qint64>(kPollMs, _limit.remainingTime())));
    }
    for (const t_client& client : _clients) {
        if (client.socket->state() == QAbstractSocket::ConnectedState &&
            client.socket->bytesToWrite() > 0) {
            reportDrop(client.report, *client.socket, client.port,
                       "had not taken all when the end of the run was due");
        }
    }
}

t_portDrain* t_portDrain::current() {
    return currentDrain;
}

void t_portDrain::take(QTcpSocket* client, const std::string& port, const t_portReport& report) {
    // Its port may go before the clients are done.
    client->setParent(nullptr);
    _clients.push_back(
        {std::unique_ptr<QTcpSocket>(client), client->bytesToWrite(), {}, port, report});
}

t_broadcastPort::t_broadcastPort(std::string name, t_portReport report)
    : _name(std::move(name)), _report(std::move(report)), _label(_name) {}

t_broadcastPort::~t_broadcastPort() {
    close();
}

bool t_broadcastPort::listen(int port) {
    close();
    _server = std::make_unique<QTcpServer>();
    _server->setProxy(QNetworkProxy::NoProxy);
    connect(_server.get(), &QTcpServer::newConnection, this, &t_broadcastPort::acceptClients);
    _label = _name + ' ' + std::to_string(port);
    if (isPortNumber(port) && _server->listen(QHostAddress::AnyIPv4, port)) {
        return true;
    }
    if (_report) {
        const std::string reason = isPortNumber(port) ? _server->errorString().toStdString()
                                                      : std::string("not in 1-65535");
        _report("Cannot listen on " + _label + ": " + reason);
    }
    return false;
}

void t_broadcastPort::send(std::string_view text) {
    // Backwards, since dropping a client shortens the list.
    for (auto i = _clients.size(); i-- > 0;) {
        QTcpSocket* client = _clients[i];
        if (client->bytesToWrite() > kMaxBacklogBytes) {
            reportDrop(_report, *client, _label,
                       formatText("fell more than %lld MB behind", kMaxBacklogBytes >> 20));
            drop(client);
        } else if (client->write(text.data(), std::ssize(text)) < 0) {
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

void t_broadcastPort::close() {
    std::optional<t_portDrain> alone;
    t_portDrain& drain = t_portDrain::current() ? *t_portDrain::current() : alone.emplace();
    for (QTcpSocket* client : std::exchange(_clients, {})) {
        client->disconnect(this);
        drain.take(client, _label, _report);
    }
    _server.reset();
}
