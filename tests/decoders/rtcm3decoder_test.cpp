/*
 * Tests what the RTCM 3 decoder adds to the parser: the choice between observations and
 * corrections, the data shared through the application, and the warnings. One set of GLONASS
 * observations and one GPS correction message are encoded once per test and fed to decoders with
 * different names and modes. The decoders of a test belong to the same application, which is how
 * one stream's ephemeris can help another.
 */
#include "app/ruxapp.h"
#include "corrections/clock_orbit_rtcm.h"
#include "decoders/RTCM3Decoder.h"
#include "decoders/rtcm3ephemeris.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/simulator.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::string_view kNow = "2024-03-13T16:35:45";
const ruxTime kTime(kNow);
const std::vector<t_obs> kGlonass = t_simulator({.systems = "R"}).observations(kTime);

class Rtcm3Decoder : public AppTest {
protected:
    // Results are cleared first, so they show the last block alone, while the decoder keeps its
    // state from block to block.
    static bool decode(GPSDecoder& decoder, std::string_view block) {
        std::vector<std::string> errmsg;
        decoder.clearResults();
        return decoder.Decode(block, errmsg) == GPSDecoder::kDecoded;
    }

    t_fakeClock clock{kNow};
    const std::string observations = encodeMsm(kGlonass);
    // The empty message type stands for combined GPS orbits and clocks, number 1060.
    const std::string corrections = MakeClockOrbit(
        {{.messageType = {}, .epochTime = static_cast<int>(kTime.gpssec())}, {{.ID = 5}}});
};

} // namespace

// With false as its second argument a decoder settles on the kind of data it completes first and
// ignores the other. With true it goes on taking both, in either order.
TEST_F(Rtcm3Decoder, ALiveStreamIsWhatItCompletesFirstAndAReplayIsBoth) {
    RTCM3Decoder station("OBS", false);
    EXPECT_TRUE(decode(station, observations));
    EXPECT_FALSE(decode(station, corrections));
    // -1 means that no correction epoch was taken.
    EXPECT_EQ(station.corrGPSEpochTime(), -1);

    RTCM3Decoder service("SSR", false);
    EXPECT_TRUE(decode(service, corrections));
    EXPECT_EQ(service.corrGPSEpochTime(), kTime.gpssec());
    EXPECT_FALSE(decode(service, observations));
    EXPECT_THAT(service.msgTypes, IsEmpty());

    RTCM3Decoder replayed("MIX", true);
    EXPECT_TRUE(decode(replayed, corrections));
    EXPECT_TRUE(decode(replayed, observations));
    EXPECT_TRUE(decode(replayed, corrections));
}

TEST_F(Rtcm3Decoder, TheScannedStreamListsItsCorrectionMessages) {
    set("miscMount", "SSR");
    RTCM3Decoder service("SSR", false);
    decode(service, corrections);
    EXPECT_THAT(service.msgTypes, ElementsAre(1060));
}

TEST_F(Rtcm3Decoder, StreamsShareGlonassChannelsAndEphemerides) {
    int numEphemerides = 0;
    QObject::connect(&app(), &ruxApp::newEphGlonass, [&] { ++numEphemerides; });
    RTCM3Decoder station("OBS", false);
    RTCM3Decoder service("EPH", false);
    // MSM4 has no field for the GLONASS channel, so its observations cannot be used until the
    // channel is known from elsewhere.
    const std::string withoutChannels = encodeMsm(kGlonass, {.type = 4});
    decode(station, withoutChannels);
    EXPECT_THAT(station.decodedObs, IsEmpty());

    EXPECT_TRUE(decode(
        service, encodeEphemeris(glonassephemeris{.almanacNumber = 3, .frequencyNumber = -4})));
    EXPECT_EQ(numEphemerides, 1);
    decode(station, withoutChannels);
    // Just satellite 3 has a channel now; the rest of the epoch is still left out.
    ASSERT_EQ(station.decodedObs.size(), 1);
    EXPECT_EQ(station.decodedObs[0].slotNum, -4);
}

TEST_F(Rtcm3Decoder, WarnsOfRangesWithoutWholeMillisecondsWhenItBeginsAndThenOnceAMinute) {
    // Held by pointer because destroying the decoder is part of the test.
    auto station = std::make_unique<RTCM3Decoder>("OBS", false);
    QObject::connect(station.get(), &RTCM3Decoder::newMessage, &app(), &ruxApp::slotMessage);
    for (int epoch = 0; epoch < 3; ++epoch) {
        // Each block has one usable set of ranges and one without whole milliseconds. Of the three
        // epochs of the second kind, the first is reported at once and the other two are counted.
        decode(*station, encodeLegacy(kGlonass) + encodeLegacy(kGlonass, {.type = 3}));
    }
    EXPECT_EQ(messages(), "OBS: No valid RINEX! All values are modulo 299792.458!\n");
    // The destructor reports what was held back, so short runs do not lose the count of 2. A
    // millisecond of light travel is 299792.458 m.
    station.reset();
    EXPECT_EQ(messages(), "OBS: No valid RINEX! All values are modulo 299792.458!\n"
                          "OBS: No valid RINEX! All values are modulo 299792.458!, 2 epochs "
                          "skipped since the last report\n");
}
