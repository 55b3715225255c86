#pragma once

#include <QDeadlineTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTcpServer;
class QTcpSocket;

/// Where a port says what went wrong, in a line without its owner's name. It may be called after
/// the port has gone, when the end of a run drops a client.
using t_portReport = std::function<void(const std::string& text)>;

/// The end of a run, with one limit for all ports. While it lives, a port of its thread that
/// closes hands its clients over to it; when it goes, the clients of all of them take what is
/// queued for them side by side, until the limit counted from its start. A port that closes
/// outside of one drains alone, within the same limit.
class t_portDrain {
public:
    /// Bounds the end of a run, whatever the clients do. A client that reads 16 MB/s takes the
    /// epochs that a thousand streams hold at the end, about 30 MB, in under two seconds.
    static constexpr std::chrono::milliseconds kLimit{2'500};

    t_portDrain();
    ~t_portDrain();
    t_portDrain(const t_portDrain&) = delete;
    t_portDrain& operator=(const t_portDrain&) = delete;

private:
    friend class t_broadcastPort;

    struct t_client {
        std::unique_ptr<QTcpSocket> socket;
        qint64 backlog; ///< [bytes]
        QDeadlineTimer stalled;
        std::string port; ///< as its reports name it
        t_portReport report;
    };

    /// The one of this thread that lives, if any.
    static t_portDrain* current();
    void take(QTcpSocket* client, const std::string& port, const t_portReport& report);

    const QDeadlineTimer _limit;
    t_portDrain* const _enclosing;
    std::vector<t_client> _clients;
};

/// A listening TCP port that sends the same text to all of its clients, and never waits for one.
///
/// What a client sends is discarded. A client that falls too far behind is dropped, which is
/// reported with its address, and may connect again. Used from the thread that made it, which must
/// run an event loop.
///
/// A text reaches a client whole or not at all: its backlog is checked before each text, so a
/// caller that sends one epoch as one text never cuts a client off in the middle of it.
class t_broadcastPort : public QObject {
    Q_OBJECT

public:
    /// Several seconds of the feed of 300 multi-system streams.
    static constexpr qint64 kMaxBacklogBytes = 16 * 1024 * 1024;

    /// `name`, such as "sync port", begins what it reports, followed by its number.
    explicit t_broadcastPort(std::string name = "port", t_portReport report = {});
    /// Closes the port, as close() does.
    ~t_broadcastPort() override;

    /// Listens on every IPv4 address. A port opened before is closed with its clients. When it
    /// cannot, it reports the number and the system's reason, and gives false.
    bool listen(int port);
    /// Stops listening. The clients that still read get what is queued for them, as t_portDrain
    /// says; a client that takes nothing for a while is dropped.
    void close();
    /// Lets a caller skip making a text that nobody would get.
    bool hasClients() const { return !_clients.empty(); }
    void send(std::string_view text);

signals:
    void newClient(int numClients);

private:
    void acceptClients();
    void drop(QTcpSocket* client);

    const std::string _name;
    const t_portReport _report;
    std::string _label; ///< the name and the number, once it listens
    std::unique_ptr<QTcpServer> _server;
    std::vector<QTcpSocket*> _clients; ///< children of the server
};
