// The serial output to a receiver, and the relay of its position.

#include "retrieval/ggafinder.h"
#include "tests/retrieval/peers.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

// The second needs two digits to make a six-digit time: 10 gives 120010.
std::string gga(int second) {
    return nmeaSentence("GNGGA,1200" + std::to_string(second) +
                        ",5005.4,N,00839.6,E,1,12,0.8,130.0,M,47.5,M,,");
}

TEST(GgaFinder, TakesTheNewestSoundSentenceOfAnyTalker) {
    // The checksum may be in lower case but must be right. A sentence with a line end inside it,
    // or one of 1000 digits, is refused even though its checksum is correct.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {gga(10) + "\r\n" + gga(11) + "\r\n" + nmeaSentence("GNRMC,1"), gga(11)},
        {binaryData(256) + "$GPGGA,cut" + gga(10) + binaryData(256), gga(10)},
        {"$GPGGA,1*4b\r\n", "$GPGGA,1*4b"},
        {"$GPGGA,1*4C\r\n", std::nullopt},
        {nmeaSentence("GPGGA,1\r\nEvil: header"), std::nullopt},
        {nmeaSentence("GPGGA," + std::string(1000, '1')), std::nullopt},
        {"$*00", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        // A fresh finder gets the input in two parts, cut at each position in turn, so a sentence
        // must survive any break between reads.
        for (std::size_t split = 0; split <= input.size(); ++split) {
            t_ggaFinder finder;
            const std::optional<std::string> first = finder.feed(input.substr(0, split));
            const std::optional<std::string> second = finder.feed(input.substr(split));
            // The second part wins because it is newer. If it completes no sentence, the one found
            // in the first part stands.
            ASSERT_EQ(second ? second : first, expected) << input << " split at " << split;
        }
    }
}

// Connects a pseudo terminal as the serial port of mountpoint STA. Positions go from the receiver
// to the stream, and stream data come back to the receiver.
class Receiver : public AppTest {
protected:
    Receiver() {
        set("serialMountPoint", "STA");
        set("serialPortName", receiver.portName());
        set("serialFileNMEA", dir.path("receiver.nmea"));
    }

    /// Returns when the stream's thread has seen the sentence.
    void reportPosition(int second) {
        receiver.send(gga(second) + "\r\n");
        // The thread writes what it reads from the port to the NMEA file, so the sentence at the
        // file's end shows that it has arrived.
        ASSERT_TRUE(waitUntil([&] { return dir.read("*.nmea").ends_with(gga(second) + "\r\n"); }));
    }

    /// Returns when the receiver has got the block.
    void passBlock(t_scriptedCaster& caster) {
        // The seed is the number of bytes passed so far, so each block continues the last one. As
        // all bytes received are compared, a lost or repeated block shows up.
        const std::string block = binaryData(300, static_cast<int>(_passed.size()));
        _passed += block;
        caster.send(block);
        ASSERT_TRUE(waitUntil([&] { return receiver.received() == _passed; })) << messages();
    }

    t_fakeClock clock{"2024-03-13T12:00:18"};
    t_serialDevice receiver{dir.path("ttyACM0")};

private:
    std::string _passed;
};

// The caster's script reads through a "*", the mark before a checksum, so it stays silent unless
// the client uploads a sentence.
TEST_F(Receiver, IsFedByACasterThatIsSilentUntilItGetsAPosition) {
    t_scriptedCaster caster([](t_casterConnection& client) {
        client.readRequest();
        client.send(kIcyOk);
        client.readThrough("*");
    });
    const auto thread = startStream(caster.url("STA"), "RTCM_3 50 8 yes 1");
    reportPosition(10);
    ASSERT_TRUE(waitUntil([&] { return caster.uploaded(0) == gga(10) + "\r\n"; }));
    passBlock(caster);

    // Four rounds of 12 s make 48 s, in which newer positions cause no new connection. The fifth
    // round reaches 60 s, and a second connection then uploads the newest sentence, that of second
    // 15.
    for (int second = 11; second < 15; ++second) {
        reportPosition(second);
        clock.advance(12s);
        passBlock(caster);
    }
    EXPECT_EQ(caster.connections(), 1);

    reportPosition(15);
    clock.advance(12s);
    passBlock(caster);
    ASSERT_TRUE(waitUntil([&] { return caster.uploaded(1) == gga(15) + "\r\n"; }));
    passBlock(caster);
}

TEST_F(Receiver, NeverRestartsPlainTcpAndIsFedAgainAfterBeingUnplugged) {
    t_scriptedCaster server([](t_casterConnection& /*client*/) {});
    const auto thread = startStream(server.url("STA"), "RTCM_3 50 8 yes N");
    reportPosition(10);
    passBlock(server);

    receiver.unplug();
    // The stream has to have something to write before it can notice that the port is gone.
    server.send("lost");
    ASSERT_TRUE(waitUntil([&] { return countOf(messages(), "STA: Lost serial port") == 1; }));
    receiver.plugIn();
    clock.advance(10s);
    // The moment when the port is opened again is not known, so a byte is sent at each poll until
    // one gets through. The connection count then shows that the server side was kept all along.
    ASSERT_TRUE(waitUntil([&] {
        server.send("!");
        return receiver.received().ends_with('!');
    }));
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(Receiver, InManualModeTheEntrysPositionIsSentEvenWithoutAPort) {
    set("serialAutoNMEA", "Manual");
    receiver.unplug();
    t_scriptedCaster caster;
    const auto thread = startStream(caster.url("STA"), "RTCM_3 50 8 yes 1");

    // The entry's latitude of 50 degrees appears as 5000.0, which is degrees and minutes.
    EXPECT_TRUE(waitUntil([&] { return caster.uploaded().starts_with("$GPGGA,120000,5000.0"); }));
    EXPECT_THAT(messages(),
                HasSubstr("STA: Cannot open serial port " + receiver.portName().toStdString() +
                          ": No such file or directory\n"));
    // No port was opened, so nothing was read that could have gone into the file.
    EXPECT_TRUE(dir.names("*.nmea").isEmpty());
}

} // namespace
