#pragma once

#include "tests/support/loopback.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// What an NTRIP version 1 caster says when it accepts a client or a source.
inline const std::string kIcyOk = "ICY 200 OK\r\n\r\n";

/// One client of a t_scriptedCaster, as its script sees it.
class t_casterConnection {
public:
    explicit t_casterConnection(int socket) : _socket(socket) {}
    ~t_casterConnection();
    t_casterConnection(const t_casterConnection&) = delete;
    t_casterConnection& operator=(const t_casterConnection&) = delete;

    /// Reads until the text arrives, and gives all from the end of the last match through this one.
    /// Empty when the connection ends first.
    std::string readThrough(std::string_view text);
    /// Reads the next request, through its empty line.
    std::string readRequest() { return readThrough("\r\n\r\n"); }
    void send(std::string_view bytes) const;
    /// Sends pieces of that size, a moment apart, so that they arrive one by one.
    void sendInPieces(std::string_view bytes, std::size_t pieceSize) const;
    /// Neither reads nor writes until the caster drops the connection.
    void stall() const;
    void close();

private:
    friend class t_scriptedCaster;

    bool receiveMore();
    bool isOpen() const;
    std::string received() const;

    const int _socket;
    mutable std::mutex _mutex;
    std::string _received;
    std::size_t _matched = 0;
    std::atomic<bool> _scriptEnded = false;
    std::atomic<bool> _closed = false;
};

/// A TCP server on loopback that runs a script for each client, in threads of its own, so that it
/// needs no event loop. When the script ends, the connection stays open and silent, and what the
/// client sends is still recorded. Connections are numbered from 0 in the order of their arrival.
class t_scriptedCaster {
public:
    using t_script = std::function<void(t_casterConnection&)>;

    /// Reads the request and sends the bytes, such as kIcyOk + data.
    static t_script answer(std::string bytes);
    /// The same, and then closes: a refusal, a download, or a stream that drops.
    static t_script answerAndClose(std::string bytes);

    explicit t_scriptedCaster(t_script script = answer(kIcyOk), int port = freePort());
    ~t_scriptedCaster();

    int port() const { return _port; }
    /// "//user:password@127.0.0.1:port/mountpoint", as a mountpoint entry begins.
    QString url(const QString& mountpoint, const QString& credentials = {}) const;

    /// For the connections that come from now on.
    void setScript(t_script script);
    /// Sends more to every open connection whose script has ended, as soon as there is one.
    void send(std::string_view bytes);
    /// Closes all connections, and goes on listening.
    void drop();
    /// Closes all connections and the port, so that new ones are refused.
    void shutDown();
    /// Listens again on the same port.
    void restart();

    /// How many there have been, and how many are still open.
    int connections() const;
    int openConnections() const;
    /// All that a client has sent so far; empty for one that has not come yet.
    std::string received(int connection = 0) const;
    /// What it sent behind the empty line of its request.
    std::string uploaded(int connection = 0) const;

private:
    void acceptClients();
    std::vector<t_casterConnection*> clients() const;

    const int _port;
    int _listener = -1;
    std::thread _acceptor;
    mutable std::mutex _mutex;
    t_script _script;
    std::vector<std::unique_ptr<t_casterConnection>> _connections;
    std::vector<std::thread> _threads;
};
