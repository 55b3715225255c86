#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "decoders/observation.h"
#include "retrieval/latencychecker.h"
#include "tests/retrieval/peers.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/simulator.h"

#include <QFile>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

class Monitor : public AppTest {
protected:
    Monitor() {
        const QString script =
            dir.write("advise", "#!/bin/sh\necho \"$1|$2\" >>\"$(dirname \"$0\")/calls\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
        set("adviseScript", script);
        set("obsRate", "1 Hz");
    }

    /// A block each second.
    void receive(std::chrono::seconds duration, bool decoded = true) {
        for (auto t = 0s; t < duration; ++t) {
            clock.advance(1s);
            monitor->checkOutage(decoded);
        }
    }

    /// No block, and a failed attempt after each pause.
    void drop(std::chrono::seconds duration, std::chrono::seconds pause = 10s) {
        for (auto t = 0s; t < duration; t += pause) {
            monitor->checkReconnect();
            clock.advance(pause);
        }
    }

    std::vector<std::string> scriptCalls(int count) {
        EXPECT_TRUE(waitUntil([&] { return countOf(dir.read("calls"), "\n") >= count; }));
        return splitLines(dir.read("calls"));
    }

    t_fakeClock clock{"2024-03-13T12:00:18"}; // 12:00:00 UTC
    std::optional<latencyChecker> monitor;
};

TEST_F(Monitor, AShortDropGivesNoNoteAndALongOneABeginAndAnEnd) {
    monitor.emplace("STA");
    receive(30min);
    drop(30s);
    receive(29min + 30s);
    EXPECT_EQ(messages(), "");

    drop(20min);
    receive(5min + 1s);
    EXPECT_EQ(messages(), "STA: Failure threshold exceeded, outage since 24-03-13 13:00:00\n");
    receive(30min);
    EXPECT_THAT(splitLines(messages()),
                ElementsAre(testing::_,
                            "STA: Recovery threshold exceeded, outage ended 24-03-13 13:20:01"));
    EXPECT_THAT(
        scriptCalls(2),
        UnorderedElementsAre("STA|Begin_Outage 24-03-13 13:00:00",
                             "STA|End_Outage 24-03-13 13:20:01 Begin was 24-03-13 13:00:00"));
}

TEST_F(Monitor, SaysOnceWhyItsScriptCannotStart) {
    const QString script = dir.path("absent");
    set("adviseScript", script);
    monitor.emplace("STA");
    receive(30min);
    drop(20min);
    receive(30min);
    EXPECT_EQ(countOf(messages(), "Cannot start adviseScript " + script.toStdString() +
                                      ": No such file or directory\n"),
              1)
        << messages();
}

TEST_F(Monitor, AnOutageIsSeenBetweenTwoAttemptsAndEndsOnlyWithSteadyData) {
    set("obsRate", "");
    monitor.emplace("STA");
    drop(16min, 4min);
    receive(4min);
    drop(1min);
    receive(6min);
    EXPECT_THAT(splitLines(messages()),
                ElementsAre("STA: Failure threshold exceeded, outage since 24-03-13 12:00:00",
                            "STA: Recovery threshold exceeded, outage ended 24-03-13 12:21:01"));
}

TEST_F(Monitor, ThresholdsOfZeroReportEveryFailureButNoPauseBetweenBlocks) {
    set("adviseFail", "0");
    set("adviseReco", "0");
    monitor.emplace("STA");
    receive(1min);
    EXPECT_EQ(messages(), "");
    drop(10s);
    receive(1min);
    EXPECT_THAT(splitLines(messages()),
                ElementsAre("STA: Failure threshold exceeded, outage since 24-03-13 12:01:00",
                            "STA: Recovery threshold exceeded, outage ended 24-03-13 12:01:11"));
}

TEST_F(Monitor, WatchesAStreamThatCannotConnect) {
    const auto thread =
        startStream("//127.0.0.1:" + QString::number(freePort()) + "/STA", "RTCM_3 0 0 no 1");
    EXPECT_TRUE(waitUntil([&] {
        clock.advance(1min);
        return countOf(messages(), "outage since 24-03-13 12:00:00") == 1;
    }));
}

TEST_F(Monitor, OnlyUnbrokenGarbageIsACorruption) {
    constexpr auto kSegment = 11s; // the first whole second after 10 s
    monitor.emplace("STA");
    for (int i = 0; i < 3; ++i) {
        receive(60 * kSegment, false);
        receive(60 * kSegment);
    }
    EXPECT_EQ(messages(), "");

    receive(120 * kSegment, false);
    receive(60 * kSegment);
    EXPECT_THAT(
        splitLines(messages()),
        ElementsAre("STA: Failure threshold exceeded, corrupted since 24-03-13 13:06:00",
                    "STA: Recovery threshold exceeded, corruption ended 24-03-13 13:28:41"));
    EXPECT_THAT(
        scriptCalls(2),
        UnorderedElementsAre("STA|Begin_Corrupted 24-03-13 13:06:00",
                             "STA|End_Corrupted 24-03-13 13:28:41 Begin was 24-03-13 13:06:00"));
}

TEST_F(Monitor, AStreamWhoseBytesDecodeToNothingForAMinuteSaysSoOnceAndAgainWhenItDecodes) {
    // Each connection's end is waited for, which the guard of repeats would thin out.
    app().messageGuard().setLetThrough(1000);
    const t_simulator station;
    const std::string observations = station.stream(currentGPSTime(), 2);
    struct t_case {
        const char* format;
        std::string bytes;
        bool isNothing;
        std::string thenGood; ///< none for no such check
    };
    const t_case cases[] = {
        {"RTCM_3", binaryData(2000), true, observations},
        {"RTCM_2", observations, true, ""},             // not the format of the entry
        {"RTCM_3", station.stationFrames(), false, ""}, // understood, though it yields no record
        {"ZERO", binaryData(2000), false, ""},          // taken as it comes
    };
    for (const t_case& test : cases) {
        SCOPED_TRACE(test.format);
        const bool passesThrough = test.format == std::string_view("ZERO");
        set("rnxPath", passesThrough ? dir.path() : ""); // which writes its bytes there
        // A plain port, whose reads wait longer than the clock is moved on here.
        t_scriptedCaster caster([](t_casterConnection& /*client*/) {});
        const int before = countOf(messages(), "STA: Stream ended");
        const auto thread = startStream(caster.url("STA"), QString(test.format) + " 0 0 no N");
        // Each block comes on a connection of its own, which the broadcaster then closes.
        int connections = 0;
        const auto sendOnce = [&](const std::string& bytes) {
            ++connections;
            EXPECT_TRUE(waitUntil([&] {
                return caster.connections() == connections && caster.openConnections() == 1;
            }));
            caster.send(bytes);
            caster.restart();
            EXPECT_TRUE(waitUntil(
                [&] { return countOf(messages(), "STA: Stream ended") == before + connections; }));
            clock.skipWait();
        };
        const std::string said = "STA: Bytes arrive, but nothing decoded as " +
                                 std::string(test.format) + " for a minute\n";
        const auto countSaid = [&, before = countOf(messages(), said)] {
            return countOf(messages(), said) - before;
        };

        sendOnce(test.bytes);
        sendOnce(test.bytes);
        EXPECT_EQ(countSaid(), 0) << "only after a minute";
        clock.advance(1min);
        sendOnce(test.bytes);
        sendOnce(test.bytes);
        EXPECT_EQ(countSaid(), test.isNothing ? 1 : 0) << messages();
        if (!test.thenGood.empty()) {
            sendOnce(test.thenGood);
            sendOnce(test.thenGood);
            EXPECT_EQ(countOf(messages(), " again\n"), 1) << messages();
            EXPECT_THAT(messages(), testing::HasSubstr("STA: Decoding as RTCM_3 again\n"));
        }
    }
    EXPECT_EQ(countOf(messages(), " again\n"), 1) << messages();
}

TEST_F(Monitor, LogsTheLatenciesOfEachInterval) {
    set("miscMount", "ALL");
    set("perfIntr", " 10 sec");
    monitor.emplace("STA");
    clock.advance(2s);
    for (int second = 0; second <= 30; ++second) {
        const ruxTime now = currentGPSTime();
        const t_obs obs = {.GPSWeek = now.gpsw(), .GPSWeeks = now.gpssec()};
        const auto latency = second % 2 == 0 ? 456ms : 1000ms;
        clock.advance(latency);
        if (second != 25) {
            monitor->checkObsLatency(std::vector{obs, obs});
        }
        clock.advance(1s - latency);
    }
    EXPECT_THAT(
        splitLines(messages()),
        ElementsAre("STA: Mean latency 0.72 sec, min 0.45, max 1, rms 0.27, 10 epochs",
                    "STA: Mean latency 0.72 sec, min 0.45, max 1, rms 0.27, 10 epochs",
                    "STA: Mean latency 0.69 sec, min 0.45, max 1, rms 0.27, 9 epochs, 1 gaps"));
}

TEST_F(Monitor, LatencyBridgesTheEndOfTheWeek) {
    monitor.emplace("STA");
    t_obs obs;
    obs.GPSWeek = currentGPSTime().gpsw();
    obs.GPSWeeks = 604799.5;
    clock.advance(3 * 24h + 11h + 59min + 47s); // Sunday, 00:00:05

    monitor->checkObsLatency({&obs, 1});
    EXPECT_NEAR(monitor->currentLatency(), 5.5, 1e-6);
    monitor->checkCorrLatency(604790);
    monitor->checkCorrLatency(-1);
    EXPECT_NEAR(monitor->currentLatency(), 15.0, 1e-6);
}

} // namespace
