#pragma once

#include <QObject>

#include <memory>
#include <string_view>
#include <vector>

class QTcpServer;
class QTcpSocket;

/// A listening TCP port that sends the same text to all of its clients, and never waits for one.
///
/// What a client sends is discarded. A client that falls too far behind is dropped, and may
/// connect again. Used from the thread that made it, which must run an event loop.
///
/// A text reaches a client whole or not at all: its backlog is checked before each text, so a
/// caller that sends one epoch as one text never cuts a client off in the middle of it.
class t_broadcastPort : public QObject {
    Q_OBJECT

public:
    /// Several seconds of the feed of 300 multi-system streams.
    static constexpr qint64 kMaxBacklogBytes = 16 * 1024 * 1024;

    t_broadcastPort();
    /// Lets the clients that still read take all that is queued for them, side by side; a client
    /// that takes nothing for a while is dropped.
    ~t_broadcastPort() override;

    /// Listens on every IPv4 address. A port opened before is closed with its clients.
    bool listen(int port);
    /// Lets a caller skip making a text that nobody would get.
    bool hasClients() const { return !_clients.empty(); }
    void send(std::string_view text);

signals:
    void newClient(int numClients);

private:
    void acceptClients();
    void drop(QTcpSocket* client);
    void drain();

    std::unique_ptr<QTcpServer> _server;
    std::vector<QTcpSocket*> _clients; ///< children of the server
};
