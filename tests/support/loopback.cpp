#include "tests/support/loopback.h"

#include "tests/support/apptest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Below the range from which the system takes the ports of outgoing connections.
constexpr int kFirstPort = 10000;
constexpr int kLastPort = 32000;

sockaddr_in loopbackAddress(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

template <typename Address>
const sockaddr* generic(const Address& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

bool isUnused(int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool unused = bindToLoopback(probe, port);
    ::close(probe);
    return unused;
}

/// Holds a name in the abstract socket namespace until this process ends.
bool reserve(int port) {
    const int lock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un name = {};
    name.sun_family = AF_UNIX;
    std::snprintf(name.sun_path + 1, sizeof name.sun_path - 1, "rux-test-port-%d", port);
    // Fails while any process holds the name, this one included, so that two calls never give the
    // same port. The first byte of sun_path stays zero, which makes the name abstract and leaves
    // no file to remove.
    if (::bind(lock, generic(name), sizeof name) != 0) {
        ::close(lock);
        return false;
    }
    return true;
}

} // namespace

int freePort() {
    std::random_device random;
    std::uniform_int_distribution ports(kFirstPort, kLastPort);
    for (;;) {
        if (const int port = ports(random); isUnused(port) && reserve(port)) {
            return port;
        }
    }
}

bool bindToLoopback(int socket, int port) {
    const sockaddr_in address = loopbackAddress(port);
    return ::bind(socket, generic(address), sizeof address) == 0;
}

bool connectToLoopback(int socket, int port) {
    const sockaddr_in address = loopbackAddress(port);
    return ::connect(socket, generic(address), sizeof address) == 0;
}

t_portClient::t_portClient(int port) {
    const bool connected = waitUntil([&] {
        if (_socket >= 0) {
            ::close(_socket);
        }
        // A new socket for each attempt, since POSIX leaves the state of one whose connect()
        // failed unspecified.
        _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return connectToLoopback(_socket, port);
    });
    EXPECT_TRUE(connected) << "nothing listens on port " << port;
}

t_portClient::~t_portClient() {
    ::close(_socket);
}

const std::string& t_portClient::received() {
    char block[65536];
    while (!_closed) {
        const ssize_t count = ::recv(_socket, block, sizeof block, MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            break;
        }
        // Zero is the peer's orderly end, and an error other than the two above counts as an end
        // too; its -1 must not reach append() as a length.
        _closed = count <= 0;
        _received.append(block, _closed ? 0 : count);
    }
    return _received;
}

bool t_portClient::isClosed() {
    received();
    return _closed;
}

void t_portClient::send(std::string_view text) const {
    ::send(_socket, text.data(), text.size(), MSG_NOSIGNAL);
}

t_steadyReader::t_steadyReader(int port, t_pace pace)
    : _socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    EXPECT_TRUE(connectToLoopback(_socket, port));
    _thread = std::jthread([this, pace] {
        std::string block(pace.blockBytes, '\0');
        // By the clock, so that late wake-ups on a busy machine do not slow it down; but a wait
        // for data earns it no more than a few blocks at once later.
        constexpr int kMakeUpPeriods = 8;
        auto next = std::chrono::steady_clock::now();
        while (const ssize_t count = ::recv(_socket, block.data(), block.size(), 0)) {
            if (count < 0) {
                break;
            }
            _lines += std::count(block.begin(), block.begin() + count, '\n');
            // With kSlow, a wait of 1 s puts `next` at 240 - 30 = 210 ms before now, so about
            // eight reads follow without a sleep before the pace of 30 ms holds again.
            next = std::max(next, std::chrono::steady_clock::now() - kMakeUpPeriods * pace.period) +
                   pace.period;
            std::this_thread::sleep_until(next);
        }
    });
}

t_steadyReader::~t_steadyReader() {
    // Wakes it, should it wait for data.
    ::shutdown(_socket, SHUT_RDWR);
    // Assigning to a jthread joins the thread it held, so that the socket is closed only when
    // nothing reads from it any more.
    _thread = {};
    ::close(_socket);
}

long t_steadyReader::lines() {
    // Makes the thread's count visible here, and returns only once recv() has met the end or an
    // error.
    _thread.join();
    return _lines;
}
