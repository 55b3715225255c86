// What each transport says and reports. streams_test.cpp has their data and their reconnecting.

#include "app/ruxapp.h"
#include "retrieval/casterreply.h"
#include "retrieval/mountpoint.h"
#include "retrieval/ruxnetquery.h"
#include "retrieval/ruxsslconfig.h"
#include "retrieval/serialline.h"
#include "retrieval/sourcetable.h"
#include "support/qtbytes.h"
#include "tests/retrieval/peers.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"

#include <QDir>
#include <QSslCertificate>

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

/// Replaces the system's resolver in this test program by one that never answers for one name.
extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* req,
                           addrinfo** pai) {
    // A signal handler that returns also ends pause(), so the loop goes back to waiting.
    while (name != nullptr && std::string_view(name) == "hangs.invalid") {
        ::pause();
    }
    // RTLD_NEXT finds the definition that this one hides. Calling getaddrinfo by name here would
    // come back to this function.
    const auto next = reinterpret_cast<decltype(&getaddrinfo)>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(name, service, req, pai);
}

namespace {

const std::string kAgent = "User-Agent: NTRIP RUX/2.7\r\n";
const std::string kNtrip2 = "Ntrip-Version: Ntrip/2.0\r\n";
const std::string kLogin = "Authorization: Basic bWU6cEAlNDE=\r\n"; // me:p@%41
// The same account as in kLogin, encoded for a URL: %40 stands for "@" and %25 for "%". Decoding
// once gives "p@%41"; decoding twice would give "p@A" and a different login line.
const QString kCredentials = "me:p%40%2541";
// The last four bytes hold the session number with the highest byte first: 0x03DB is 3 * 256 + 219
// = 987. The length is given because the literal contains zero bytes.
const std::string kKeepAlive987("\x80\x60\0\0\0\0\0\0\0\0\x03\xDB", 12);

// Drives a transport directly, without a stream thread around it, so that requests, status and
// messages can be checked step by step. The clock is a fake one, and timeouts pass only when a
// test advances it.
class Transport : public AppTest {
protected:
    ruxNetQuery::queryStatus start(const QByteArray& token, const QString& url,
                                   const QByteArray& gga = {}) {
        // The entry keeps the host as it was written, while QUrl turns it into lower case. A URL
        // that makes no valid entry goes on with an empty host.
        const auto entry = t_mountPoint::fromEntry(url + " RTCM_3 0 0 no " + token);
        transport = makeTransport(token, stop, entry ? entry->host() : QString());
        transport->startRequest(QUrl(url), gga);
        return transport->status();
    }

    // May return more than `size` bytes, or fewer once the transport is no longer running. Asking
    // for more than will come therefore reads up to the end and lets the final status be checked.
    std::string read(std::size_t size) {
        std::string data;
        while (data.size() < size && transport->status() == ruxNetQuery::running) {
            data += asText(transport->waitForReadyRead());
        }
        return data;
    }

    void useProxy(int port) {
        set("proxyHost", "127.0.0.1");
        set("proxyPort", port);
    }

    static QString urlOf(const t_udpPeer& peer) {
        return "//" + kCredentials + "@127.0.0.1:" + QString::number(peer.port()) + "/M";
    }

    t_fakeClock clock{"2024-03-13T16:35:45"};
    t_stopSignal stop;
    std::unique_ptr<ruxNetQuery> transport;
};

TEST_F(Transport, Ntrip1SendsItsRequestAgainWithANewPosition) {
    t_scriptedCaster caster;
    // The mountpoint holds a space and an encoded line end. Both must be encoded in the request
    // line, where a real line end would begin a new header line.
    ASSERT_EQ(start("1", caster.url("A B%0D%0A", kCredentials), "$GGA1"), ruxNetQuery::running);
    const std::string head =
        "GET /A%20B%0D%0A HTTP/1.0\r\n" + kAgent + "Host: 127.0.0.1\r\n" + kLogin + "\r\n";
    transport->sendNMEA("$GGA2");

    EXPECT_EQ(transport->status(), ruxNetQuery::running);
    EXPECT_EQ(caster.received(0), head + "$GGA1\r\n");
    // The new position travels in a complete second request on its own connection. The last check
    // waits until the first connection has been closed.
    EXPECT_EQ(caster.received(1), head + "$GGA2\r\n");
    EXPECT_TRUE(waitUntil([&] { return caster.openConnections() == 1; }));
}

TEST_F(Transport, Ntrip2SendsItsRequestAndGivesTheDataBeforeAnOrderlyEnd) {
    t_scriptedCaster caster(t_scriptedCaster::answerAndClose(kChunkedOk + chunk("ab") + chunk("")));
    ASSERT_EQ(start("2", caster.url("M", kCredentials), "$GGA"), ruxNetQuery::running);

    EXPECT_EQ(caster.received(),
              "GET /M HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(caster.port()) + "\r\n" +
                  kNtrip2 + kAgent + kLogin + "Ntrip-GGA: $GGA\r\nConnection: close\r\n\r\n");
    // One byte more than the data is asked for, so reading goes on until the empty chunk ends the
    // stream. Such an end counts as finished, not failed, and is not logged.
    EXPECT_EQ(read(3), "ab");
    EXPECT_EQ(transport->status(), ruxNetQuery::finished);
    EXPECT_EQ(messages(), "");
}

TEST_F(Transport, NtripWorksThroughAProxy) {
    // The proxy's own reply header comes before the caster's, and neither may end up in the data.
    t_scriptedCaster proxy(t_scriptedCaster::answer("HTTP/1.0 200 OK\r\n\r\n" + kIcyOk + "one"));
    useProxy(proxy.port());
    const QString url = "//" + kCredentials + "@caster.example:2101/M";

    start("1", url);
    EXPECT_EQ(read(3), "one");
    EXPECT_EQ(proxy.received(0), "GET http://caster.example:2101/M HTTP/1.0\r\n" + kAgent +
                                     "Host: caster.example\r\n" + kLogin + "\r\n");

    proxy.setScript(t_scriptedCaster::answer(kChunkedOk + chunk("two")));
    start("2", url);
    EXPECT_EQ(read(3), "two");
    EXPECT_THAT(proxy.received(1), StartsWith("GET http://caster.example:2101/M HTTP/1.1\r\n"
                                              "Host: caster.example:2101\r\n"));

    proxy.setScript(t_scriptedCaster::answerAndClose("HTTP/1.1 403 Forbidden\r\n\r\n"));
    // With TLS, the proxy is only asked to open a tunnel. The login belongs to the request inside
    // that tunnel, so the proxy must not see it, not even when it refuses.
    EXPECT_EQ(start("2s", url), ruxNetQuery::failed);
    EXPECT_THAT(proxy.received(2), StartsWith("CONNECT caster.example:2101 "));
    EXPECT_THAT(proxy.received(2), Not(HasSubstr(kLogin)));
}

TEST_F(Transport, ARefusalIsOneLineThatNamesItsCauseAndQuotesTheStatusLine) {
    app().messageGuard().setLetThrough(1000);
    // A reply that contains text like a log line must not be able to add a line to the log. Only
    // its first line is quoted, and a lone carriage return in it is written as the two characters
    // \r.
    const std::string logLine = "24-03-13 16:35:45 OTHER: Stream ended, reconnecting";
    // Quotations are cut to 100 characters: "HTTP/1.1 503 " has 13, so 87 of the 200 fillers
    // remain before the dots.
    const std::string endless(200, 'x');
    const struct {
        const char* token;
        std::string reply;
        // In the quotation, user name, password and their Base64 form each become five asterisks.
        // Unprintable bytes are written in hexadecimal and a backslash is doubled, so a backslash
        // followed by "r" in the reply differs from an escaped carriage return.
        std::string message;
    } cases[] = {
        {"1", "HTTP/1.0 401 Unauthorized\r\n",
         R"(Wrong caster response: the account was refused (401): "HTTP/1.0 401 Unauthorized")"},
        {"1", "SOURCETABLE 200 OK\r\nServer: x\r\n\r\nSTR;M;\r\n",
         "Wrong caster response: the caster has no such mountpoint and sent its source table: "
         "\"SOURCETABLE 200 OK\""},
        {"1", "", "The remote host closed the connection"},
        {"1", "ERROR - Bad Password",
         R"(Wrong caster response: the caster closed the connection: "ERROR - Bad Password")"},
        {"1", "ERROR \"x\"\r" + logLine + "\r\n" + logLine + "\r\n\r\n",
         R"(Wrong caster response: "ERROR \"x\"\r)" + logLine + '"'},
        {"1", "HTTP/1.0 403 me p@%41 bWU6cEAlNDE= \x01\x85\\r\r\n\r\n",
         R"(Wrong caster response: "HTTP/1.0 403 ***** ***** ***** \x01\x85\\r")"},
        {"2", "HTTP/1.1 401 Who Are You\r\n\r\n",
         R"(NetQueryV2: server replied: the account was refused (401): "HTTP/1.1 401 Who Are You")"},
        {"2", "HTTP/1.1 404 Not Found\r\n\r\n",
         "NetQueryV2: server replied: the caster has no such mountpoint (404): "
         "\"HTTP/1.1 404 Not Found\""},
        {"2", "", "The remote host closed the connection"},
        {"2", "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;",
         "Wrong caster response: the caster has no such mountpoint and sent its source table: "
         "\"HTTP/1.1 200 OK\""},
        {"2", "HTTP/1.1 503 " + endless + "\r\n\r\n",
         "NetQueryV2: server replied: \"HTTP/1.1 503 " + endless.substr(0, 87) + "...\""},
        {"R", "RTSP/1.0 401 Unauthorized\r\n\r\n",
         "NetQuery, waiting for connect: the account was refused (401): "
         "\"RTSP/1.0 401 Unauthorized\""},
        {"R", "", "NetQuery, waiting for connect: The remote host closed the connection"},
    };
    for (const auto& [token, reply, message] : cases) {
        t_scriptedCaster caster(t_scriptedCaster::answerAndClose(reply));
        // Messages pile up over the cases, so only what this case has added is compared. Being an
        // exact match, it also proves that there is just one line.
        const std::size_t before = messages().size();
        EXPECT_EQ(start(token, caster.url("M", kCredentials)), ruxNetQuery::failed) << reply;
        EXPECT_EQ(messages().substr(before), "M: " + message + '\n') << token;
    }
}

TEST_F(Transport, AReplyHeaderThatPassesItsLimitIsNamedSoAtOnce) {
    // One byte over the limit is enough. The limit holds with or without a valid status line, and
    // also for a single header line that does not end.
    const std::string endless(kMaxReplyHeadBytes + 1, 'x');
    const std::pair<const char*, std::string> cases[] = {
        {"1", endless},
        {"1", "HTTP/1.1 200 OK\r\nVia: proxy\r\n" + endless},
        {"2", "HTTP/1.1 200 OK\r\nX-Filler: " + endless},
    };
    for (const auto& [token, reply] : cases) {
        // The broadcaster keeps the connection open, so nothing times out.
        t_scriptedCaster caster(t_scriptedCaster::answer(reply));
        EXPECT_EQ(start(token, caster.url("M")), ruxNetQuery::failed) << token;
        EXPECT_THAT(messages(), EndsWith("M: Reply header too long\n")) << token;
    }
}

TEST_F(Transport, APortThatCannotBeHadFailsAndSaysWhy) {
    // The port is free, so nothing listens there and connecting is refused at once.
    const QString closed = "//127.0.0.1:" + QString::number(freePort()) + "/M";
    for (const QByteArray token : {"1", "2", "2s", "R", "N"}) {
        EXPECT_EQ(start(token, closed), ruxNetQuery::failed) << token.data();
        EXPECT_THAT(messages(), EndsWith(token == "N" ? "M: Connection refused, reconnecting\n"
                                                      : "M: Connection refused\n"));
    }
    // This peer already holds the UDP port on which the client would have to listen, so the
    // client's own bind fails.
    const t_udpPeer squatter;
    EXPECT_EQ(start("UN", urlOf(squatter)), ruxNetQuery::failed);
    EXPECT_EQ(start("S", "//8-none-1-off-9600/M"), ruxNetQuery::failed);
    // The device path itself contains "none", so the line settings have to be told apart from the
    // path by their place at the end.
    EXPECT_EQ(start("S", "//dev-none-ttyS9-8-none-1-off-9600/M"), ruxNetQuery::failed);
    EXPECT_THAT(
        messages(),
        EndsWith("M: Cannot open serial port /dev/none/ttyS9: No such file or directory\n"));
    // Named as written, though the URL has it in lower case.
    EXPECT_EQ(start("S", "//dev-ttyUSB7-8-NONE-1-OFF-9600/M"), ruxNetQuery::failed);
    EXPECT_THAT(messages(),
                EndsWith("M: Cannot open serial port /dev/ttyUSB7: No such file or directory\n"));
}

TEST_F(Transport, AStreamThatBreaksOffIsNamedAsTheCauseAndNotAsATimeout) {
    app().messageGuard().setLetThrough(1000);
    const std::string closed = "The remote host closed the connection";
    // A plain port sends without being asked; the others break off within their data.
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"N", "ab", closed},
        {"1", kIcyOk + "ab", closed},
        {"2", kChunkedOk + chunk("ab") + "5\r\nx", closed},
        {"2", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab", closed},
        {"2", kChunkedOk + chunk("ab") + "zz\r\n",
         "Wrong caster response: broken chunked "
         "transfer coding"},
    };
    for (const auto& [token, sent, message] : cases) {
        // The script sends without reading a request, and closing straight afterwards breaks the
        // stream off in the middle of its data.
        t_scriptedCaster caster([&sent](t_casterConnection& client) {
            client.send(sent);
            client.close();
        });
        const std::size_t before = messages().size();
        ASSERT_EQ(start(token, caster.url("M")), ruxNetQuery::running) << token;
        // Four bytes are asked for so that the break is reached. Part of an unfinished chunk may
        // follow the "ab", so only the beginning is compared.
        EXPECT_THAT(read(4), StartsWith("ab"));
        EXPECT_EQ(transport->status(), ruxNetQuery::failed);
        EXPECT_EQ(messages().substr(before), "M: " + message + '\n') << sent;
    }
}

TEST_F(Transport, ABroadcasterThatNeverAnswersTimesOutOrGivesWayToAStop) {
    t_scriptedCaster caster([](t_casterConnection& client) { client.stall(); });
    const t_udpPeer udpCaster;
    QTimer hurry;
    // One second of the fake clock passes for each millisecond of real time, so long timeouts are
    // over quickly. The timer can fire because the waiting transport runs the event loop.
    hurry.callOnTimeout([this] { clock.advance(1s); });
    hurry.start(1ms);
    // "N" is left out here, since a plain port owes no answer and a mere connection already counts
    // as started.
    for (const QByteArray token : {"1", "2", "2s", "R", "U"}) {
        const QString url = token == "U" ? urlOf(udpCaster) : caster.url("M");
        EXPECT_EQ(start(token, url), ruxNetQuery::failed) << token.data();
    }

    // From here on the clock stands still, so only the stop signal can end the waiting.
    hurry.stop();
    const std::string before = messages();
    for (const QByteArray token : {"1", "2", "2s", "R", "U", "N"}) {
        t_stopSignal ownStop;
        const auto waiting = makeTransport(token, ownStop);
        QTimer::singleShot(20ms, [&] { ownStop.request(); });
        waiting->startRequest(token == "U" ? urlOf(udpCaster) : caster.url("M"), {});
        // After a stop, reading returns nothing, the status is finished and not failed, and the
        // log stays as it was.
        EXPECT_EQ(waiting->waitForReadyRead(), "");
        EXPECT_EQ(waiting->status(), ruxNetQuery::finished) << token.data();
    }
    EXPECT_EQ(messages(), before);
}

TEST_F(Transport, AHostThatCannotBeFoundIsNamedAsTheCause) {
    // The "@" of an unencoded password ends the user information early and spoils the host.
    const t_scriptedCaster caster;
    const QString spoilt = "//me:p@ss@127.0.0.1:" + QString::number(caster.port()) + "/M";
    for (const QByteArray token : {"1", "2", "2s", "R", "U", "N"}) {
        for (const QString& url : {QString("//nowhere.invalid:2101/M"), spoilt}) {
            EXPECT_EQ(start(token, url), ruxNetQuery::failed) << token.data();
            EXPECT_THAT(messages(), EndsWith(token == "N" ? "M: Host not found, reconnecting\n"
                                                          : "M: Host not found\n"));
        }
    }
    EXPECT_EQ(caster.connections(), 0);
    // The rest of the password ends up in the host part of the URL, so the message must not quote
    // that host.
    EXPECT_THAT(messages(), Not(HasSubstr("ss@")));
}

TEST_F(Transport, ATlsAlertIsTheCause) {
    // A TLS alert record in place of a server's greeting. The length is given because a zero byte
    // in the middle would otherwise end the string early.
    const std::string handshakeFailure("\x15\x03\x03\x00\x02\x02\x28", 7);
    t_scriptedCaster caster([&](t_casterConnection& client) { client.send(handshakeFailure); });
    EXPECT_EQ(start("2s", caster.url("M")), ruxNetQuery::failed);
    EXPECT_THAT(messages(), StartsWith("M: "));
    EXPECT_THAT(messages(), HasSubstr("alert handshake failure"));
}

TEST_F(Transport, AStreamThatCannotConnectSaysWhyAtEachAttemptWithGrowingPauses) {
    // Each attempt is to be seen, which the guard of repeats would thin out.
    app().messageGuard().setLetThrough(1000);
    const auto thread =
        startStream("//127.0.0.1:" + QString::number(freePort()) + "/STA", "ZERO 0 0 no 1");
    // The pauses double from 1 s to 256 s, which puts the tenth attempt at 511 s. The eleventh
    // follows at 767 s, the twelfth at 1023 s and the thirteenth at 1279 s, so the twelfth message
    // must appear between the last two times.
    const t_clock::t_duration begin = clock.monotonic();
    // Attempts at 0, 1, 3, 7 ... 511 s, and then every 256 s.
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(1s);
        return countOf(messages(), "STA: Connection refused\n") == 12;
    })) << messages();
    EXPECT_GE(clock.monotonic() - begin, 1023s);
    EXPECT_LT(clock.monotonic() - begin, 1279s);
}

TEST_F(Transport, APortOutsideTheRangeConnectsNowhereAndIsReportedOnce) {
    const t_scriptedCaster caster(t_scriptedCaster::answerAndClose(kIcyOk));
    // Cut to 16 bits, this would reach the caster.
    const QString wrapped = QString::number(caster.port() + 65536);
    const QString reports[] = {
        // Where a password may have landed, the port is not repeated.
        "WRAP: the port is not in 1-65535, not connected",
        "ZERO: the port is not in 1-65535, not connected",
        "HUGE: the port is not in 1-65535, not connected",
        "UDP: the port is not in 1-65535, not connected",
        "PROXY: proxy port " + wrapped + " is not in 1-65535, not connected",
        "caster.example: port " + wrapped + " is not in 1-65535",
        "127.0.0.1: port " + wrapped + " is not in 1-65535, not downloaded",
    };
    // The ports are one beyond 16 bits, zero, one too large even for 32 bits, and one for a
    // transport that listens and does not connect.
    const std::pair<QString, const char*> streams[] = {
        {"//me:pw@127.0.0.1:" + wrapped + "/WRAP", "ZERO 0 0 no 1"},
        {"//127.0.0.1:0/ZERO", "ZERO 0 0 no 2"},
        {"//[::1]:99999999999/HUGE", "ZERO 0 0 no N"},
        {"//127.0.0.1:" + wrapped + "/UDP", "ZERO 0 0 no UN"},
    };
    std::vector<std::unique_ptr<ruxGetThread>> threads;
    for (const auto& [url, rest] : streams) {
        threads.push_back(startStream(url, rest));
    }
    useProxy(caster.port() + 65536);
    threads.push_back(startStream("//caster.example:2101/PROXY", "ZERO 0 0 no 1"));
    // The port asked for is valid here; it is the proxy's port that is out of range.
    EXPECT_EQ(downloadSourceTable("1", "caster.example", 2101, stop), std::nullopt);
    set("proxyHost", "  ");
    // A proxy host of blanks counts as no proxy, so this time the broadcaster's own port is the
    // one reported.
    EXPECT_EQ(downloadSourceTable("1", "127.0.0.1", caster.port() + 65536, stop), std::nullopt);

    // Gives the threads several minutes of fake time in which they could try again. Each report
    // must still be there just once.
    EXPECT_TRUE(waitUntil([&] {
        clock.advance(10s);
        return clock.monotonic() > 10min;
    }));
    for (const QString& report : reports) {
        EXPECT_EQ(countOf(messages(), report.toStdString()), 1) << report.toStdString();
    }
    EXPECT_EQ(caster.connections(), 0);
    EXPECT_THAT(messages(), Not(HasSubstr("pw")));
}

// Without a mountpoint, the message begins with the host's name.
TEST_F(Transport, AOneShotDownloadNamesItsBroadcasterAndCause) {
    EXPECT_EQ(downloadSourceTable("1", "127.0.0.1", freePort(), stop), std::nullopt);
    EXPECT_EQ(messages(), "127.0.0.1: Connection refused\n");
    EXPECT_EQ(downloadSourceTable("2", "nowhere.invalid", 2101, stop), std::nullopt);
    EXPECT_THAT(messages(), EndsWith("nowhere.invalid: Host not found\n"));
}

// If anything waits for the lookup, the test program never ends.
TEST_F(Transport, ALookupThatHangsHoldsUpNeitherAStopNorTheProgramsEnd) {
    set("proxyPort", 3128);
    // First the broadcaster's name hangs, as no proxy is set. Then the proxy's name hangs as well.
    for (const char* proxyHost : {"", "hangs.invalid"}) {
        set("proxyHost", proxyHost);
        for (const QByteArray token : {"1", "2", "2s", "R", "U", "N"}) {
            t_stopSignal ownStop;
            const auto waiting = makeTransport(token, ownStop);
            QTimer::singleShot(20ms, [&] { ownStop.request(); });
            // This call must itself return after the stop, although the lookup it began never
            // does. The status is checked straight after it.
            waiting->startRequest(QUrl("//hangs.invalid:2101/M"), {});
            EXPECT_EQ(waiting->status(), ruxNetQuery::finished) << token.data();
        }
    }
}

TEST_F(Transport, HttpsTrustsOnlyKnownCertificates) {
    t_scriptedCaster caster(t_scriptedCaster::answer(kChunkedOk + chunk("secret")));
    const t_tlsFront tls(caster.port());

    const std::string unverified = "M: SSL Error: the certificate of localhost issued by Test "
                                   "Agency, Test Unit, localhost cannot be verified: The "
                                   "certificate is self-signed, and untrusted";
    set("sslCaCertPath", dir.path());
    // The folder holds no certificate yet, so the self-signed one cannot be verified. The client
    // gives up before it sends its request, so the caster behind the front has received nothing.
    EXPECT_EQ(start("2s", tls.url("M")), ruxNetQuery::failed);
    // One line, and no reply came, so there is none to report.
    EXPECT_EQ(messages(), unverified + '\n');
    EXPECT_EQ(caster.received(), "");

    set("ignoreSslErrors", "2");
    start("2s", tls.url("M"));
    EXPECT_EQ(read(6), "secret");
    // With this setting the problem is still logged, marked as ignored, and the data come through.
    EXPECT_THAT(messages(), EndsWith('\n' + unverified + ", ignored\n"));

    set("ignoreSslErrors", "0");
    set("sslCaCertPath", tls.certificateFolder());
    start("2s", tls.url("M"));
    EXPECT_EQ(read(6), "secret");
    // The two messages are those of the attempts before. Once the folder contains the certificate,
    // a connection adds none.
    EXPECT_EQ(countOf(messages(), "SSL Error"), 2);
    // The certificate names only "localhost", so the same port reached by its address is refused,
    // even though the certificate is now known.
    EXPECT_EQ(start("2s", tls.url("M").replace("localhost", "127.0.0.1")), ruxNetQuery::failed);
    EXPECT_THAT(messages(), EndsWith("\nM: SSL Error: the certificate of 127.0.0.1 issued by Test "
                                     "Agency, Test Unit, localhost cannot be verified: The host "
                                     "name did not match any of the valid hosts for this "
                                     "certificate\n"));

    const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    ASSERT_FALSE(roots.isEmpty());
    // Certificates from the folder are added behind those of the system and do not replace them.
    EXPECT_TRUE(ruxSslConfig().caCertificates().mid(0, roots.size()) == roots);
}

TEST_F(Transport, RtspHoldsItsSessionAndIgnoresStrangers) {
    t_udpPeer data;
    t_scriptedCaster caster(rtspScript(data.port()));
    ASSERT_EQ(start("R", caster.url("M", kCredentials), "$GGA"), ruxNetQuery::running);
    EXPECT_EQ(data.receive(), kKeepAlive987);

    // Comes from another address than the session's server, so it must not appear in the data.
    t_udpPeer("127.0.0.2").sendTo(data.clientPort(), kRtpHeader + "forged");
    // Over RTSP a bare header is skipped and the stream goes on. Over plain UDP the same datagram
    // ends it.
    data.send(kRtpHeader);
    data.send(kRtpHeader + "real");
    clock.advance(30s);
    EXPECT_EQ(read(1), "real");
    // Destroying the transport sends the TEARDOWN. Waiting for the connection to close makes sure
    // that all of it has been received before the comparison.
    transport.reset();

    const std::string target = " rtsp:" + caster.url("M").toStdString() + " RTSP/1.0\r\nCSeq: ";
    const std::string session = "\r\nSession: 987\r\n\r\n";
    ASSERT_TRUE(waitUntil([&] { return caster.openConnections() == 0; }));
    // CSeq rises from 1 to 5 over the whole session. The login and the position are sent with
    // SETUP alone, and later requests name the session instead.
    EXPECT_EQ(caster.received(),
              "SETUP" + target + "1\r\n" + kNtrip2 + "Ntrip-Component: Ntripclient\r\n" + kAgent +
                  "Transport: RTP/GNSS;unicast;client_port=" + std::to_string(data.clientPort()) +
                  "\r\n" + kLogin + "Ntrip-GGA: $GGA\r\n\r\nPLAY" + target + "2" + session +
                  "GET_PARAMETER" + target + "3" + session + "GET_PARAMETER" + target + "4" +
                  session + "TEARDOWN" + target + "5" + session);
    EXPECT_EQ(messages(), "M: UDP connection established\n");
}

TEST_F(Transport, UdpHoldsItsSessionAndIgnoresStrangers) {
    t_udpPeer caster;
    const auto startAnswered = [&](const std::string& reply) {
        std::string request;
        // start() returns only when the answer has come, so the peer has to answer from a thread
        // of its own. It is joined before `request` is read.
        std::jthread answer([&] {
            request = caster.receive();
            caster.send(kRtpHeader + reply);
        });
        start("U", urlOf(caster), "$GGA");
        answer.join();
        return request;
    };

    startAnswered("HTTP/1.1 401 Unauthorized\r\nSession: 1\r\n\r\n");
    EXPECT_EQ(transport->status(), ruxNetQuery::failed);
    EXPECT_EQ(messages(), "M: Wrong caster response: the account was refused (401): "
                          "\"HTTP/1.1 401 Unauthorized\"\n");

    // The reply lacks the empty line that normally ends a header, and the session is accepted
    // nevertheless. The request itself has 12 bytes in front of it, just as the data do.
    EXPECT_EQ(startAnswered("HTTP/1.1 200 OK\r\nSession: 987"),
              "\x80\x61" + std::string(10, '\0') +
                  "GET /M HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(caster.port()) + "\r\n" +
                  kNtrip2 + kAgent + "Ntrip-GGA: $GGA\r\n" + kLogin + "Connection: close\r\n\r\n");
    t_udpPeer("127.0.0.2").sendTo(caster.clientPort(), kRtpHeader + "forged");
    caster.send(kRtpHeader + "x");
    // After 15 s the client must send a keep-alive with the session number from the reply, which
    // the peer receives below.
    clock.advance(15s);
    EXPECT_EQ(read(1), "x");
    EXPECT_EQ(caster.receive(), kKeepAlive987);

    // A header without data is the broadcaster's way to end the session, so the read brings
    // nothing and the transport has failed.
    caster.send(kRtpHeader);
    EXPECT_EQ(read(1), "");
    EXPECT_EQ(transport->status(), ruxNetQuery::failed);
}

TEST_F(Transport, ASerialPortIsFoundInSpiteOfTheUrlsLowerCase) {
    QDir(dir.path()).mkpath("serial/by-id");
    const QString port = dir.write("serial/by-id/usb-ACME_Rx-if00", "");
    // Built in lower case, as a QUrl would return it. A hyphen may stand for a slash or for a
    // hyphen in the name, and the capitals are lost, so the path can only be recovered by looking
    // at the files that exist.
    const QString host = port.mid(1).toLower().replace('/', '-') + "-7-even-2-hardware-4800";

    // If no line is found, an empty one takes its place and the comparisons fail without an
    // exception.
    const t_serialLine line = serialLineOfHost(host).value_or(t_serialLine());
    EXPECT_EQ(line.portName, port);
    EXPECT_EQ(line.dataBits + line.parity + line.stopBits + line.flowControl + line.baudRate,
              "7even2hardware4800");
}

} // namespace
