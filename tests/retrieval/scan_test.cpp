/*
 * Runs RTCM 3 data through a whole stream thread with scanning switched on and checks what is
 * logged about it. A scripted caster sends the bytes and closes, and the thread's own message
 * about the end of the stream marks the point from which the log can be counted. One test uses
 * simulated frames, whose contents are known exactly, and the other a recorded stream.
 */
#include "app/ruxutils.h"
#include "tests/retrieval/peers.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/simulator.h"
#include "tests/support/testdata.h"

using testing::HasSubstr;

namespace {

class Scan : public AppTest {
protected:
    /// Returns when the stream's thread has dealt with all the bytes.
    void stream(const QString& mountpoint, const std::string& bytes) {
        t_scriptedCaster caster(t_scriptedCaster::answerAndClose(kIcyOk + bytes));
        const auto thread = startStream(caster.url(mountpoint), "RTCM_3 0 0 no 1");
        // Messages pile up during a test and the count must be exactly 1, so a mountpoint can be
        // streamed only once in each test.
        const std::string end = mountpoint.toStdString() + ": Stream ended";
        EXPECT_TRUE(waitUntil([&] { return countOf(messages(), end) == 1; }));
    }

    t_fakeClock clock{"2024-03-13T16:35:45"};
};

TEST_F(Scan, LogsMessagesTypesAndAntennaOfTheChosenStreamOnly) {
    set("scanRTCM", "2");
    set("miscMount", "STA");
    const t_simulator station({.systems = "G", .legacy = true});
    const std::string bytes = station.stationFrames() + station.stream(currentGPSTime(), 3);
    stream("OTHER", bytes);
    // With miscMount set to STA, the same bytes under another name must leave no trace.
    EXPECT_EQ(countOf(messages(), "Received"), 0);

    stream("STA", bytes);
    // Three epochs give three messages of type 1004, but the observation types are logged just
    // once.
    EXPECT_EQ(countOf(messages(), "STA: Received message type 1004 \n"), 3);
    EXPECT_EQ(countOf(messages(), "Observation Types"), 1);
    EXPECT_THAT(messages(), HasSubstr("STA: Observation Types: G    5   C1C L1C S C2W L2W\n"));
    EXPECT_THAT(messages(), HasSubstr("STA: Antenna descriptor SIMULATED       NONE \n"));
    EXPECT_THAT(messages(), HasSubstr("STA: ARP (ITRF) X 4027893.6000 m\n"
                                      "STA: ARP (ITRF) Y 307045.9000 m\n"
                                      "STA: ARP (ITRF) Z 4919475.1000 m\n"
                                      "STA: Antenna height above marker 0.1250 m\n"));
}

TEST_F(Scan, LogsEveryMessageOfARealStream) {
    REQUIRE_TEST_DATA();
    set("scanRTCM", "2");
    set("miscMount", "ALL");
    stream("STA", readFile(testData("streams/one_of_each_2024.rtcm3")));

    EXPECT_EQ(countOf(messages(), "STA: Received message type "), 35) << messages();
    EXPECT_THAT(messages(), HasSubstr("STA: Antenna descriptor SEPCHOKE_B3E6   SPKE \n"));
    EXPECT_THAT(messages(), HasSubstr("STA: ARP (ITRF) X 1762489.6191 m\n"));
}

} // namespace
