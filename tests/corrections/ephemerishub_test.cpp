/*
 * Checks how the application spreads incoming ephemerides: to the broadcast files, to a port, to
 * the log and to ruxEphUser stores. The files hold a record once per interval, while the port
 * passes repeats on. Replay time stands in for the clock, so that a test can choose the interval
 * and step back in it.
 */
#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "corrections/ruxephuser.h"
#include "tests/support/apptest.h"
#include "tests/support/loopback.h"
#include "tests/support/sampleephemerides.h"

#include <QDir>

#include <atomic>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// ephPath and the replay time are in place before a test sends its first ephemeris, as both go
// into the name of the file. 2012-09-14 is day 258, hence BRDC258.
class EphemerisHub : public AppTest {
protected:
    EphemerisHub() {
        set("ephPath", dir.path());
        setReplayTime(now);
    }

    // Sends identical records on each call while the settings stay the same, so calling it again
    // tests how repeats are treated. Galileo comes last, which lets a reader of the port take its
    // arrival as proof that the other two are through.
    void sendOneOfEach() {
        app().slotNewGPSEph(sampleGps(5, now));
        app().slotNewGlonassEph(sampleGlonass(7, now));
        app().slotNewGalileoEph(sampleGalileo(36, now), "STA");
    }

    const ruxTime now{"2012-09-14T10:37:00"};
};

TEST_F(EphemerisHub, WritesOneFileASystemInVersion2) {
    set("ephIntr", "1 day");
    set("ephV3", 0);
    sendOneOfEach();
    sendOneOfEach();
    ASSERT_THAT(dir.names("BRDC*"), ElementsAre("BRDC2580.12G", "BRDC2580.12N"));
    const std::vector<std::string> gps = splitLines(dir.read("*.12N"));
    // Three header lines and one GPS record of eight lines: the second sending adds nothing.
    // Galileo has no file here.
    ASSERT_EQ(gps.size(), 3U + 8U);
    EXPECT_EQ(gps[0],
              "     2.10           N: GPS NAV DATA                         RINEX VERSION / TYPE");
    EXPECT_EQ(gps[1].substr(40), "14-Sep-2012         PGM / RUN BY / DATE");
    EXPECT_EQ(splitLines(dir.read("*.12G")).size(), 3U + 4U);
}

TEST_F(EphemerisHub, StartsEachIntervalAfreshAndSurvivesAClockThatStepsBack) {
    set("ephIntr", "15 min");
    set("ephV3", 2);
    // 10:37 falls into the quarter K30 and 10:45 into K45; the third step goes back to K30 and the
    // fourth again to K45.
    for (const double minutes : {0.0, 8.0, 0.0, 8.0}) {
        setReplayTime(now + 60.0 * minutes);
        sendOneOfEach();
    }
    ASSERT_THAT(dir.names("BRDC*"), ElementsAre("BRDC258K30.12P", "BRDC258K45.12P"));
    for (const QString& name : dir.names("BRDC*")) {
        const std::string text = dir.read(name);
        EXPECT_THAT(text, StartsWith("     3.00           N: GNSS NAV DATA    M: Mixed  "));
        EXPECT_EQ(countOf(text, "END OF HEADER"), 1);
        // Each record once, also in the file that the hub comes back to.
        EXPECT_EQ(countOf(text, "E36 2012"), 1);
        EXPECT_EQ(countOf(text, "G05 2012"), 1);
    }
}

TEST_F(EphemerisHub, AppendsBehindTheLastWholeRecord) {
    set("ephIntr", "1 day");
    set("rnxAppend", 2);
    const std::string gps = t_ephGPS(sampleGps(5, now), now).toString(2.11);
    const std::string glonass = t_ephGlo(sampleGlonass(7, now), now).toString(2.11);
    // A whole record and the first 400 characters of another, as a killed run might leave it. The
    // torn part is cut off before the new record goes in, and no header is added to a file that
    // already has content.
    dir.write("BRDC2580.12N", gps + gps.substr(0, 400));
    dir.write("BRDC2580.12G", glonass);
    sendOneOfEach();
    EXPECT_EQ(dir.read("*.12N"), gps + gps);
    EXPECT_EQ(dir.read("*.12G"), glonass + glonass);
}

TEST_F(EphemerisHub, ThePortCarriesRepeatedRecordsToo) {
    const int port = freePort();
    app().setPort(port);
    t_portClient client(port);
    ASSERT_TRUE(waitUntil([&] {
        // Satellite 1 is used while waiting for the connection, so that the number of attempts
        // does not disturb the counts for satellite 5 below.
        app().slotNewGPSEph(sampleGps(1, now));
        return !client.received().empty();
    }));
    sendOneOfEach();
    sendOneOfEach();
    ASSERT_TRUE(waitUntil([&] { return countOf(client.received(), "E36 2012") == 2; }));
    EXPECT_EQ(countOf(client.received(), t_ephGPS(sampleGps(5, now), now).toString(3.01)), 2);
    EXPECT_EQ(countOf(client.received(), "R07 2012"), 2);
}

TEST_F(EphemerisHub, ReportsWhatIsWrongAndGoesOn) {
    set("logFile", dir.path("log"));
    set("ephPath", dir.path("missing"));
    set("ephIntr", "1 day");
    set("ephV3", 2);
    sendOneOfEach();
    gpsephemeris other = sampleGps(5, now);
    // Same satellite, time and IODE but another clock drift: a contradiction, not a repeat or an
    // update.
    other.kepler.af1 *= 2.0;
    app().slotNewGPSEph(other);
    app().slotNewGalileoEph(sampleGalileo(52, now), "STA");
    app().slotNewGalileoEph(sampleGalileo(37, now), "STA");
    EXPECT_EQ(countOf(messages(), "missing/BRDC258"), 1);
    EXPECT_EQ(countOf(messages(), "STA: Wrong Galileo Satellite Number 37"), 1);
    EXPECT_THAT(dir.read("log*"), HasSubstr("2012-09-14T10:37:00 5 EPH DIFFERS\n\n"));
    EXPECT_THAT(dir.read("log*"), HasSubstr(" STA: Wrong Galileo Satellite Number 37\n"));

    QDir(dir.path()).mkdir("missing");
    sendOneOfEach();
    // Records that could not be written do not count as filed, so the three are written once the
    // directory exists.
    EXPECT_EQ(countOf(readFile(dir.path("missing/BRDC2580.12P")), " 2012 09 14 "), 3);
}

TEST_F(EphemerisHub, FeedsStoresThatOtherThreadsDestroyAtAnyMoment) {
    const ruxEphUser unconnected(false);
    for (int i = 0; i < 200; ++i) {
        auto store = std::make_unique<ruxEphUser>(true);
        sendOneOfEach();
        ASSERT_NE(store->ephPair({'R', 7}), nullptr);
        std::atomic<bool> done = false;
        // The thread is declared after store and done, so it is joined before either goes out of
        // scope. The loop below keeps feeding until the store is gone, and 200 rounds vary the
        // moment at which the two meet.
        const std::jthread stream([&] {
            store.reset();
            done = true;
        });
        while (!done) {
            sendOneOfEach();
        }
    }
    EXPECT_EQ(unconnected.ephPair({'R', 7}), nullptr);
}

} // namespace
