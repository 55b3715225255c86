/*
 * Supplies the far ends that the retrieval tests talk to: UDP, RTSP, serial and TLS peers, and the
 * byte strings they send. Each peer is ready when its constructor returns, so a test can take its
 * URL or port straight away. Calls that depend on the client poll through waitUntil, and a failed
 * step is recorded as a test expectation and not thrown. What a peer learns on the way, such as
 * the client's UDP port, is kept for later sends.
 */
#include "tests/retrieval/peers.h"

#include "app/ruxutils.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"

#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The port is put into network byte order here, whereas inet_addr already returns that order. It
// takes dotted numbers only, not host names.
sockaddr_in socketAddress(const char* address, int port) {
    return {AF_INET, htons(port), {inet_addr(address)}, {}};
}

} // namespace

// Values count up from 0xD3 + seed and wrap at 256: with seed 0, index 45 gives 211 + 45 = 256,
// stored as 0. Passing the number of bytes already sent as the seed continues the earlier
// sequence.
std::string binaryData(std::size_t size, int seed) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(0xD3 + seed + i);
    }
    return data;
}

// The size is in hexadecimal, so 700 bytes begin with "2bc". Empty input gives "0\r\n\r\n", the
// chunk that ends the body.
std::string chunk(std::string_view bytes) {
    return formatText("%zx\r\n", bytes.size()) + std::string(bytes) + "\r\n";
}

std::string nmeaSentence(const std::string& body) {
    return formatText("$%s*%02X", body.c_str(), nmeaChecksum(body));
}

t_udpPeer::t_udpPeer(const char* address)
    : _socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)), _port(freePort()) {
    const sockaddr_in own = socketAddress(address, _port);
    EXPECT_EQ(::bind(_socket, reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
}

t_udpPeer::~t_udpPeer() {
    ::close(_socket);
}

// The socket does not block, so recvfrom is polled until it succeeds. An empty datagram counts as
// one; if none comes in time, the size stays -1 and an empty string is returned.
std::string t_udpPeer::receive() {
    char datagram[2048];
    ssize_t size = 0;
    sockaddr_in sender = {};
    socklen_t length = sizeof sender;
    EXPECT_TRUE(waitUntil([&] {
        size = ::recvfrom(_socket, datagram, sizeof datagram, 0,
                          reinterpret_cast<sockaddr*>(&sender), &length);
        return size >= 0;
    }));
    _clientPort = ntohs(sender.sin_port);
    return std::string(datagram, std::max<ssize_t>(size, 0));
}

void t_udpPeer::sendTo(int port, std::string_view datagram) const {
    const sockaddr_in to = socketAddress("127.0.0.1", port);
    ::sendto(_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
}

t_scriptedCaster::t_script rtspScript(int serverPort) {
    return [serverPort](t_casterConnection& client) {
        client.readRequest();
        client.sendInPieces(formatText("RTSP/1.0 200 OK\r\nCSeq: 1\r\nSession: 987;timeout=60\r\n"
                                       "Transport: RTP/GNSS;unicast;server_port=%d\r\n\r\n",
                                       serverPort),
                            40);
        client.readRequest();
        client.send("RTSP/1.0 200 OK\r\nCSeq: 2\r\n\r\n");
    };
}

// A URL's host cannot hold slashes, so "/dev/ttyUSB0" becomes "//dev-ttyUSB0-8-NONE-1-OFF-9600/"
// and the mountpoint.
QString t_serialDevice::url(const QString& mountpoint) const {
    return "//" + _link.mid(1).replace('/', '-') + "-8-NONE-1-OFF-9600/" + mountpoint;
}

// Raw mode keeps the terminal from echoing or translating binary data. The link is made last, so
// whoever opens it finds the terminal unlocked.
void t_serialDevice::plugIn() {
    _master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios line = {};
    ::tcgetattr(_master, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(_master, TCSANOW, &line);
    ::unlockpt(_master);
    EXPECT_TRUE(QFile::link(::ptsname(_master), _link));
}

// With the master set to -1, a second call, such as the destructor's, has nothing left to close.
void t_serialDevice::unplug() {
    QFile::remove(_link);
    if (_master >= 0) {
        ::close(std::exchange(_master, -1));
    }
}

void t_serialDevice::send(std::string_view bytes) const {
    EXPECT_EQ(::write(_master, bytes.data(), bytes.size()), std::ssize(bytes));
}

const std::string& t_serialDevice::received() {
    char block[4096];
    for (ssize_t size = 0; (size = ::read(_master, block, sizeof block)) > 0;) {
        _received.append(block, size);
    }
    return _received;
}

t_tlsFront::t_tlsFront(int backPort) {
    const QString key = _dir.path("server.key");
    const QString certificate = _dir.path("server.crt");
    const t_processResult made = runProcess(
        "openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "2", "-subj", "/O=Test Agency/OU=Test Unit/CN=localhost", "-addext",
         "subjectAltName=DNS:localhost", "-keyout", key, "-out", certificate});
    EXPECT_EQ(made.status, 0) << made.err;

    const QString listen = QString("OPENSSL-LISTEN:%1,bind=127.0.0.1,fork,reuseaddr,verify=0,"
                                   "cert=%2,key=%3")
                               .arg(QString::number(_port), certificate, key);
    _socat = std::make_unique<t_process>(
        "socat", QStringList{listen, "TCP:127.0.0.1:" + QString::number(backPort)});
    // Without this wait, a client could connect before socat listens and be refused.
    EXPECT_TRUE(waitUntil([this] { return isBound("tcp", _port); }));
}

QString t_tlsFront::url(const QString& mountpoint) const {
    return "//localhost:" + QString::number(_port) + '/' + mountpoint;
}

// Port 8080 is looked for as ":1F90 00000000". The longer IPv6 remote address of zeros begins with
// the same eight digits, so one search serves both kinds of table.
bool isBound(const QString& table, int port) {
    // A line has the local address and port, and then a remote address of zeros.
    return readFile("/proc/net/" + table).find(formatText(":%04X 00000000", port)) !=
           std::string::npos;
}

std::unique_ptr<ruxGetThread> startStream(const QString& url, const QString& rest) {
    auto thread = std::make_unique<ruxGetThread>(t_mountPoint::fromEntry(url + ' ' + rest).value());
    thread->start();
    return thread;
}
