/*
 * Serves scripted clients over loopback, with one thread that accepts and one for each connection,
 * which runs the script and then records input until the stream ends. Connections stay in the list
 * until the caster is destroyed, so the test's thread may use pointers to them even after they
 * close. The caster's mutex guards the lists and the script, each connection's own mutex guards
 * its received bytes, and atomic flags tell how far a connection has come.
 */
#include "tests/support/scriptedcaster.h"

#include "tests/support/apptest.h"

#include <algorithm>
#include <cerrno>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kMoment(1);

void switchOn(int socket, int level, int option) {
    const int on = 1;
    ::setsockopt(socket, level, option, &on, sizeof on);
}

} // namespace

t_casterConnection::~t_casterConnection() {
    ::close(_socket);
}

// The search starts behind the last match, so bytes that arrived early are kept for the next call:
// with "abXcdX" received, two calls for "X" give "abX" and "cdX".
std::string t_casterConnection::readThrough(std::string_view text) {
    // Only this thread writes what was received, so it may read without the lock.
    std::size_t found = 0;
    while ((found = _received.find(text, _matched)) == std::string::npos) {
        if (!receiveMore()) {
            return {};
        }
    }
    const std::size_t start = std::exchange(_matched, found + text.size());
    return _received.substr(start, _matched - start);
}

// MSG_NOSIGNAL keeps a client that has left from ending the test process with SIGPIPE.
void t_casterConnection::send(std::string_view bytes) const {
    ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void t_casterConnection::sendInPieces(std::string_view bytes, std::size_t pieceSize) const {
    // Checks for a close before each piece, so that drop() ends a long transfer early. The size
    // must be above 0; 10 bytes in pieces of 4 go out as 4, 4 and 2.
    for (std::size_t start = 0; start < bytes.size() && !_closed; start += pieceSize) {
        send(bytes.substr(start, pieceSize));
        std::this_thread::sleep_for(kMoment);
    }
}

void t_casterConnection::stall() const {
    _closed.wait(false);
}

// Shuts the socket down but leaves the descriptor to the destructor: a blocked recv() wakes up,
// and the number cannot pass to another socket while a thread still uses it. The flag is set
// before the notification, or stall() would go on waiting.
void t_casterConnection::close() {
    ::shutdown(_socket, SHUT_RDWR);
    _closed = true;
    _closed.notify_all();
}

bool t_casterConnection::receiveMore() {
    char block[65536];
    const ssize_t count = ::recv(_socket, block, sizeof block, 0);
    if (count <= 0) {
        // An interrupted call counts as success without new bytes, so that callers simply try
        // again.
        return count < 0 && errno == EINTR;
    }
    // Locked only after recv() returns, so that received() never waits for the client to send.
    const std::scoped_lock lock(_mutex);
    _received.append(block, count);
    return true;
}

/// Asks the system, since this connection's thread may not yet have seen the client leave.
bool t_casterConnection::isOpen() const {
    // Input that waits to be read does not count as an event here; only a hang-up or an error
    // makes poll() return other than 0.
    pollfd hangUp = {_socket, POLLRDHUP, 0};
    return !_closed && ::poll(&hangUp, 1, 0) == 0;
}

std::string t_casterConnection::received() const {
    const std::scoped_lock lock(_mutex);
    return _received;
}

t_scriptedCaster::t_script t_scriptedCaster::answer(std::string bytes) {
    return [bytes = std::move(bytes)](t_casterConnection& client) {
        client.readRequest();
        client.send(bytes);
    };
}

t_scriptedCaster::t_script t_scriptedCaster::answerAndClose(std::string bytes) {
    return [reply = answer(std::move(bytes))](t_casterConnection& client) {
        reply(client);
        client.close();
    };
}

t_scriptedCaster::t_scriptedCaster(t_script script, int port)
    : _port(port), _script(std::move(script)) {
    restart();
}

t_scriptedCaster::~t_scriptedCaster() {
    // This joins the acceptor and closes the connections first, so the list of threads no longer
    // grows and their reads come to an end.
    shutDown();
    for (std::thread& thread : _threads) {
        thread.join();
    }
}

QString t_scriptedCaster::url(const QString& mountpoint, const QString& credentials) const {
    return "//" + (credentials.isEmpty() ? QString() : credentials + '@') +
           "127.0.0.1:" + QString::number(_port) + '/' + mountpoint;
}

void t_scriptedCaster::setScript(t_script script) {
    const std::scoped_lock lock(_mutex);
    _script = std::move(script);
}

void t_scriptedCaster::send(std::string_view bytes) {
    const bool sent = waitUntil([&] {
        bool any = false;
        for (const t_casterConnection* client : clients()) {
            // Until its script has ended, the connection's own thread may still be writing, and
            // the bytes could get between those of the script.
            if (client->_scriptEnded && client->isOpen()) {
                client->send(bytes);
                any = true;
            }
        }
        return any;
    });
    EXPECT_TRUE(sent) << "no client to send to on port " << _port;
}

void t_scriptedCaster::drop() {
    for (t_casterConnection* client : clients()) {
        client->close();
    }
}

// The order matters: the shutdown wakes accept4(), the join ensures that no client is added any
// more, and only then does drop() reach them all. Without a running acceptor, just the drop
// remains.
void t_scriptedCaster::shutDown() {
    if (_acceptor.joinable()) {
        ::shutdown(_listener, SHUT_RDWR);
        _acceptor.join();
        ::close(_listener);
    }
    drop();
}

void t_scriptedCaster::restart() {
    shutDown();
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets the port be bound again while old connections linger in TIME_WAIT.
    switchOn(_listener, SOL_SOCKET, SO_REUSEADDR);
    EXPECT_TRUE(bindToLoopback(_listener, _port) && ::listen(_listener, SOMAXCONN) == 0)
        << "cannot listen on port " << _port;
    _acceptor = std::thread(&t_scriptedCaster::acceptClients, this);
}

int t_scriptedCaster::connections() const {
    return static_cast<int>(clients().size());
}

int t_scriptedCaster::openConnections() const {
    return static_cast<int>(std::ranges::count_if(
        clients(), [](const t_casterConnection* client) { return !client->_closed; }));
}

std::string t_scriptedCaster::received(int connection) const {
    return connection < connections() ? clients().at(connection)->received() : std::string();
}

std::string t_scriptedCaster::uploaded(int connection) const {
    constexpr std::string_view kEndOfRequest = "\r\n\r\n";
    const std::string all = received(connection);
    const std::size_t end = all.find(kEndOfRequest);
    return end == std::string::npos ? std::string() : all.substr(end + kEndOfRequest.size());
}

void t_scriptedCaster::acceptClients() {
    for (;;) {
        const int socket = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            // These errors concern a single call or client; any other, such as the one after
            // shutDown(), ends the thread.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        switchOn(socket, IPPROTO_TCP, TCP_NODELAY);
        const std::scoped_lock lock(_mutex);
        auto& client = *_connections.emplace_back(std::make_unique<t_casterConnection>(socket));
        // The thread gets its own copy of the script, so setScript() does not disturb it, and a
        // reference that stays valid because the list holds pointers.
        _threads.emplace_back([&client, script = _script] {
            script(client);
            client._scriptEnded = true;
            while (client.receiveMore()) {
            }
            client.close();
        });
    }
}

// Copies the pointers under the lock, so that callers can send or close without holding it.
std::vector<t_casterConnection*> t_scriptedCaster::clients() const {
    const std::scoped_lock lock(_mutex);
    std::vector<t_casterConnection*> all;
    for (const auto& connection : _connections) {
        all.push_back(connection.get());
    }
    return all;
}
