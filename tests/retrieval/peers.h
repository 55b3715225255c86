#pragma once

// The other ends of the transports, apart from TCP, which is t_scriptedCaster.

#include "retrieval/ruxgetthread.h"
#include "tests/support/process.h"
#include "tests/support/scriptedcaster.h"

/// Bytes of every value, line ends among them.
std::string binaryData(std::size_t size, int seed = 0);
/// The bytes as one chunk of HTTP's chunked transfer coding.
std::string chunk(std::string_view bytes);
/// "$", the body and its checksum.
std::string nmeaSentence(const std::string& body);

inline const std::string kChunkedOk = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
/// An RTP header as a broadcaster might send it.
inline const std::string kRtpHeader = std::string("\x80\x60", 2) + "0123456789";

/// A UDP socket on loopback.
class t_udpPeer {
public:
    explicit t_udpPeer(const char* address = "127.0.0.1");
    ~t_udpPeer();
    t_udpPeer(const t_udpPeer&) = delete;
    t_udpPeer& operator=(const t_udpPeer&) = delete;

    int port() const { return _port; }
    /// Waits for the next datagram. Its sender becomes the client.
    std::string receive();
    int clientPort() const { return _clientPort; }
    void send(std::string_view datagram) const { sendTo(_clientPort, datagram); }
    void sendTo(int port, std::string_view datagram) const;

private:
    int _socket;
    int _port = 0;
    int _clientPort = 0;
};

/// Accepts SETUP and PLAY with the session 987, whose data come from that UDP port.
t_scriptedCaster::t_script rtspScript(int serverPort);

/// A device on a serial port: a pseudo terminal, reached through a link like those in /dev/serial.
class t_serialDevice {
public:
    explicit t_serialDevice(QString link) : _link(std::move(link)) { plugIn(); }
    ~t_serialDevice() { unplug(); }
    t_serialDevice(const t_serialDevice&) = delete;
    t_serialDevice& operator=(const t_serialDevice&) = delete;

    const QString& portName() const { return _link; }
    /// As a mountpoint entry begins.
    QString url(const QString& mountpoint) const;
    void plugIn();
    void unplug();
    void send(std::string_view bytes) const;
    /// All that the device has been sent so far.
    const std::string& received();

private:
    const QString _link;
    int _master = -1;
    std::string _received;
};

/// Puts TLS before a TCP port, with a new self-signed certificate for "localhost".
class t_tlsFront {
public:
    explicit t_tlsFront(int backPort);

    int port() const { return _port; }
    QString url(const QString& mountpoint) const;
    /// Holds the certificate as "server.crt".
    QString certificateFolder() const { return _dir.path(); }

private:
    const int _port = freePort();
    t_tempDir _dir;
    std::unique_ptr<t_process> _socat;
};

/// Whether a socket of this machine is bound to the port; `table` is "tcp" or "udp6", say.
bool isBound(const QString& table, int port);

/// A running stream thread for the rest of a mountpoint entry: "ZERO 50.0 8.0 no 1", say.
std::unique_ptr<ruxGetThread> startStream(const QString& url, const QString& rest);
