// Every kind of input, from the peer through the stream thread into a file.

#include "tests/retrieval/peers.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"

namespace {

/// The far end of a stream.
class t_source {
public:
    // The fixture owns its source through a pointer to this class, so the destructor has to be
    // virtual.
    virtual ~t_source() = default;

    virtual QString url() const = 0;
    /// Waits until the client has come, or come again.
    virtual void awaitClient() = 0;
    virtual void send(const std::string& bytes) = 0;
    /// Goes away and comes back, with no memory of the client.
    virtual void restart() = 0;
    /// Whether the client can tell a restart from silence.
    virtual bool restartIsNoticed() const { return true; }
};

// The caster listens and the stream thread connects to it. The script decides what is said before
// the data, so one class serves both NTRIP 1 and plain TCP.
class t_tcpSource : public t_source {
public:
    explicit t_tcpSource(t_scriptedCaster::t_script script) : _caster(std::move(script)) {}

    QString url() const override { return _caster.url("STA"); }
    void awaitClient() override {
        // Each call expects one more connection than the last, with only the newest still open. It
        // must therefore be called exactly once for each time the client comes.
        ++_visits;
        EXPECT_TRUE(waitUntil(
            [this] { return _caster.connections() == _visits && _caster.openConnections() == 1; }));
    }
    void send(const std::string& bytes) override { _caster.send(bytes); }
    void restart() override { _caster.restart(); }

protected:
    int port() const { return _caster.port(); }

private:
    t_scriptedCaster _caster;
    int _visits = 0;
};

// Every send becomes one chunk of an HTTP body that never ends, as no empty chunk follows.
class t_httpSource : public t_tcpSource {
public:
    t_httpSource() : t_tcpSource(t_scriptedCaster::answer(kChunkedOk)) {}
    void send(const std::string& bytes) override { t_tcpSource::send(chunk(bytes)); }
};

// The client talks to the TLS front, which passes the plain bytes on to the inherited caster. The
// base is constructed first, so its port is known when the front starts, and connections are still
// counted at the caster.
class t_httpsSource : public t_httpSource {
public:
    QString url() const override { return _tls.url("STA"); }

private:
    t_tlsFront _tls{port()};
};

class t_udpSource : public t_source {
public:
    QString url() const override { return "//127.0.0.1:" + QString::number(_peer.port()) + "/STA"; }
    void awaitClient() override {
        // A keep-alive has 12 bytes, the size of the bare RTP header, so a datagram of another
        // size is taken for the request. Each receive also notes the sender, so the answer goes to
        // the client's present port.
        while (_peer.receive().size() == kRtpHeader.size()) { // keep-alives
        }
        send("HTTP/1.1 200 OK\r\nSession: 987\r\n\r\n");
    }
    void send(const std::string& bytes) override { _peer.send(kRtpHeader + bytes); }
    // A bare RTP header without data tells the client that the stream is over.
    void restart() override { send(""); }

private:
    t_udpPeer _peer;
};

class t_rtspSource : public t_source {
public:
    QString url() const override { return _control.url("STA"); }
    void awaitClient() override {
        // The client's first datagram reveals the port to which the data must go.
        _data.receive();
        _control.send("");
    }
    void send(const std::string& bytes) override { _data.send(kRtpHeader + bytes); }
    void restart() override { _control.restart(); }
    bool restartIsNoticed() const override { return false; }

private:
    t_udpPeer _data;
    // Declared after the data socket because the script announces that socket's port.
    t_scriptedCaster _control{rtspScript(_data.port())};
};

// Here the client is the one that binds the port, and the source sends datagrams to it unasked,
// without an RTP header. There is no connection to lose, so only silence can make the client start
// again.
class t_plainUdpSource : public t_source {
public:
    QString url() const override { return "//127.0.0.1:" + QString::number(_port) + "/STA"; }
    void awaitClient() override {
        EXPECT_TRUE(waitUntil([this] { return isBound("udp6", _port) || isBound("udp", _port); }));
    }
    void send(const std::string& bytes) override { t_udpPeer().sendTo(_port, bytes); }
    void restart() override {}
    bool restartIsNoticed() const override { return false; }

private:
    const int _port = freePort();
};

class t_serialSource : public t_source {
public:
    QString url() const override { return _device.url("STA"); }
    void awaitClient() override {}
    void send(const std::string& bytes) override { _device.send(bytes); }
    // Closing the terminal ends the client's reading. Plugging in makes a new terminal under the
    // same link, so the URL stays valid.
    void restart() override {
        _device.unplug();
        _device.plugIn();
    }

private:
    t_tempDir _dir;
    // The link lies in the temporary folder, which therefore has to be declared first.
    t_serialDevice _device{_dir.path("ttyUSB0")};
};

// The tokens are those that end a mountpoint entry. Whatever is not listed gets the serial source,
// which is how "S" arrives there.
std::unique_ptr<t_source> makeSource(std::string_view token) {
    if (token == "1") {
        return std::make_unique<t_tcpSource>(t_scriptedCaster::answer("ICY 200 OK\r\n"));
    }
    if (token == "2") {
        return std::make_unique<t_httpSource>();
    }
    if (token == "2s") {
        return std::make_unique<t_httpsSource>();
    }
    if (token == "R") {
        return std::make_unique<t_rtspSource>();
    }
    if (token == "U") {
        return std::make_unique<t_udpSource>();
    }
    if (token == "N") {
        // The script says nothing, as a plain TCP port sends its data without any reply header.
        return std::make_unique<t_tcpSource>([](t_casterConnection& /*client*/) {});
    }
    if (token == "UN") {
        return std::make_unique<t_plainUdpSource>();
    }
    return std::make_unique<t_serialSource>();
}

class Stream : public AppTest, public testing::WithParamInterface<const char*> {
protected:
    Stream() {
        set("rnxPath", dir.path());
        set("ignoreSslErrors", "2");
    }

    // Compares everything stored so far, not only the latest 700 bytes: after three calls the
    // files must hold exactly 2100 bytes. Anything lost, repeated or left over from a reply header
    // around a reconnection would show.
    bool sendAndFindStored() {
        source->awaitClient();
        const std::string data = binaryData(700, static_cast<int>(_sent.size()));
        source->send(data);
        _sent += data;
        return waitUntil([this] { return dir.read("STA_*") == _sent; });
    }

    /// Waits for the next pause after a read that brought nothing, and ends it. True when the
    /// pause came and named `reason`.
    bool passPause(std::string_view reason) {
        // The list is rebuilt from the whole log at each poll, and a pause is new when there are
        // more than were counted last time.
        std::vector<std::string> pauses;
        const bool paused = waitUntil([&] {
            pauses.clear();
            std::ranges::copy_if(splitLines(messages()), std::back_inserter(pauses),
                                 [](const std::string& line) {
                                     return line == "STA: Data timeout, reconnecting" ||
                                            line == "STA: Stream ended, reconnecting";
                                 });
            return std::ssize(pauses) > _pauses;
        });
        clock.skipWait();
        _pauses = std::ssize(pauses);
        // Testing `paused` first keeps back() from being called on an empty list.
        return paused && pauses.back() == "STA: " + std::string(reason) + ", reconnecting";
    }

    t_fakeClock clock{"2024-03-13T16:35:45"};
    const std::unique_ptr<t_source> source = makeSource(GetParam());

private:
    std::string _sent;
    int _pauses = 0;
};

TEST_P(Stream, IsStoredExactlyAndComesBackAfterARestartAndAfterSilence) {
    const auto thread = startStream(source->url(), QString("ZERO 0 0 no ") + GetParam());
    ASSERT_TRUE(sendAndFindStored()) << messages();

    // Only silence is a timeout.
    source->restart();
    // A source whose restart goes unnoticed is merely silent, so the wait for data has to run out
    // before the client pauses.
    if (!source->restartIsNoticed()) {
        clock.skipWait();
    }
    ASSERT_TRUE(passPause(source->restartIsNoticed() ? "Stream ended" : "Data timeout"))
        << messages();
    ASSERT_TRUE(sendAndFindStored()) << messages();

    clock.skipWait();
    ASSERT_TRUE(passPause("Data timeout")) << messages();
    ASSERT_TRUE(sendAndFindStored()) << messages();
}

// The token also becomes the end of the test's name, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryTransport, Stream,
                         testing::Values("1", "2", "2s", "R", "U", "N", "UN", "S"),
                         [](const auto& test) { return std::string(test.param); });

} // namespace
