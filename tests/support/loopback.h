#pragma once

#include <string>
#include <string_view>

/// A port that is free, and that no other test running at the same time is given.
int freePort();
/// Binds an IPv4 socket to that port of 127.0.0.1.
bool bindToLoopback(int socket, int port);
/// Connects an IPv4 socket to that port of 127.0.0.1.
bool connectToLoopback(int socket, int port);

/// A plain TCP client on loopback that needs no event loop, and reads only when asked.
class t_portClient {
public:
    /// Tries until the port listens, or fails the test.
    explicit t_portClient(int port);
    ~t_portClient();
    t_portClient(const t_portClient&) = delete;
    t_portClient& operator=(const t_portClient&) = delete;

    /// All that has arrived so far; never blocks.
    const std::string& received();
    /// Whether the server has closed the connection. Reads, like received().
    bool isClosed();
    void send(std::string_view text) const;

private:
    int _socket = -1;
    bool _closed = false;
    std::string _received;
};
