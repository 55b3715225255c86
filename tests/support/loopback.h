#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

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

/// A client of a port that reads at a steady pace on a thread of its own, until the port closes.
class t_steadyReader {
public:
    struct t_pace {
        std::size_t blockBytes; ///< at most, each time
        std::chrono::microseconds period;
    };
    static constexpr t_pace kKeepsUp = {64 * 1024, std::chrono::milliseconds(4)}; // 16 MB/s
    static constexpr t_pace kSlow = {4 * 1024, std::chrono::milliseconds(30)};    // 140 kB/s

    explicit t_steadyReader(int port, t_pace pace = kKeepsUp);
    /// Stops reading.
    ~t_steadyReader();
    t_steadyReader(const t_steadyReader&) = delete;
    t_steadyReader& operator=(const t_steadyReader&) = delete;

    /// The lines it got, once the port has closed.
    long lines();

private:
    int _socket;
    long _lines = 0;
    std::jthread _thread;
};
