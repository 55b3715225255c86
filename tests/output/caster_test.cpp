// Live streams from a loopback caster, through the stream threads and the stream manager.

#include "app/realtimerun.h"
#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "output/ruxcaster.h"
#include "retrieval/ruxgetthread.h"
#include "support/broadcastport.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/simulator.h"

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

namespace {

// This Sunday opens GPS week 2328, so 10:00:00 is second 36000 of the week. The expected outputs
// below, such as 36005 and 36010, follow from it.
constexpr std::string_view kStartTime = "2024-08-18T10:00:00";

QString entryFor(const t_scriptedCaster& caster, const QString& mountpoint,
                 const QString& format = "RTCM_3") {
    // An entry has six fields separated by blanks: the URL makes one, the format the second, and
    // the last is the NTRIP version.
    return caster.url(mountpoint, "user:secret") + ' ' + format + " 50.0 8.0 no 1";
}

// Runs the stream manager against a scripted caster under a fake clock. A test first stores its
// settings, then calls start(), and ends the run with run.reset() where it checks what is written
// or reported at the end.
class StreamManager : public AppTest {
protected:
    void start(const QStringList& entries) {
        set("mountPoints", entries);
        // emplace() ends a run that still exists before it builds the new one.
        run.emplace();
        run->caster().readMountPoints();
    }
    bool waitForMessage(std::string_view text, int count = 1) {
        // Counts over the whole log so far, so a test that waits for a repeat must include the
        // earlier occurrences in count.
        return waitUntil([&] { return countOf(messages(), text) >= count; });
    }

    t_fakeClock clock{kStartTime};
    const ruxTime now{kStartTime};
    t_scriptedCaster caster;
    // Declared last and so destroyed first: the run ends while the caster and the clock still
    // exist.
    std::optional<t_realTimeRun> run;
};

} // namespace

TEST_F(StreamManager, EveryOutputCarriesEveryObservationOfAFiveHertzStream) {
    const t_simulator station({.rateHz = 5});
    const int syncPort = freePort();
    const int usyncPort = freePort();
    set("outPort", syncPort);
    set("outUPort", usyncPort);
    set("outFile", dir.path("feed"));
    set("rnxPath", dir.path());
    set("rnxV3", "2");
    set("rawOutFile", dir.path("raw"));
    // The script serves each connection, so it has to tell the request for the source table from
    // the one for the stream by the path.
    caster.setScript([](t_casterConnection& client) {
        // The RINEX writer asks for the source table, to look for a skeleton header.
        const bool wantsTable = client.readRequest().starts_with("GET / ");
        wantsTable ? client.close() : client.send(kIcyOk);
    });
    start({entryFor(caster, "SIMU0")});
    t_portClient sync(syncPort);
    t_portClient usync(usyncPort);
    // The text is also part of "usync port: # 1", so two occurrences mean that both clients are
    // connected. Data sent earlier could miss one of them.
    ASSERT_TRUE(waitForMessage("sync port: # 1", 2));

    constexpr int kSeconds = 8;
    // Five epochs a second for 8 s make 40 epochs, each with one record per observation.
    const int numRecords = 5 * kSeconds * std::ssize(station.observations(now));
    caster.send(station.stream(now, kSeconds));
    // The usync port does not hold epochs back, so its line count shows when the whole stream has
    // been decoded.
    ASSERT_TRUE(waitUntil([&] { return countOf(usync.received(), "\n") == numRecords; }));
    EXPECT_LT(countOf(dir.read("feed"), "SIMU0"), numRecords) << "the last epochs must wait";

    // Ending the run writes out the epochs still held back; the closed connection then shows that
    // the client has received its last bytes.
    run.reset();
    ASSERT_TRUE(waitUntil([&] { return sync.isClosed(); }));
    EXPECT_EQ(countOf(sync.received(), "SIMU0 2328 "), numRecords);
    EXPECT_EQ(sync.received(), dir.read("feed"));
    // The 40 epochs run from 10:00:00.0 to 10:00:07.8, so each epoch line begins with the same
    // minute.
    EXPECT_EQ(countOf(dir.read("SIMU*O"), "\n> 2024 08 18 10 00"), 5 * kSeconds);
    EXPECT_THAT(dir.read("raw_240818"), HasSubstr("\n2024-08-18T10:00:00 SIMU0 RTCM_3 "));
    // The refusals "observation coming more than once" and "old observation" both begin with this
    // "o", so its absence shows that neither was reported.
    EXPECT_THAT(messages(), Not(HasSubstr("SIMU0: o")));
}

TEST_F(StreamManager, RefusesStaleRepeatedAndLateEpochs) {
    const t_simulator station({.systems = "G"});
    t_scriptedCaster laggard;
    set("outFile", dir.path("feed"));
    start({entryFor(caster, "SIMU0"), entryFor(laggard, "LATE0")});

    // An epoch exactly 600 s behind the clock is still taken, one 601 s off in either direction is
    // not. The second 10 is a repeat, and 9 lies behind the epoch already taken.
    for (const int offset : {-601, -600, 10, 10, 9, 601}) {
        caster.send(station.epoch(now + offset));
    }
    ASSERT_TRUE(waitForMessage("SIMU0: Wrong observation epoch(s)"));
    // The feed fills only when the merge has moved on; the other stream's epoch of 10:00:05 is
    // sent after that so that it comes too late.
    ASSERT_TRUE(waitUntil([&] { return !dir.read("feed").empty(); }));
    laggard.send(station.epoch(now + 5));
    ASSERT_TRUE(waitForMessage("LATE0: Old epoch 36005 (10:00:05) thrown away"));
    // The counts of skipped records are still pending, as the clock has not moved; the end of the
    // run brings them out.
    run.reset();

    // Each kind once, and what was held back at the end of the run.
    for (const std::string kind : {"observation coming more than once G", "old observation G",
                                   "Wrong observation epoch(s)\n"}) {
        // The line break in the last kind keeps its summary, which goes on with a comma and a
        // number, out of the count.
        EXPECT_EQ(countOf(messages(), "SIMU0: " + kind), 1) << messages();
    }
    EXPECT_THAT(messages(), HasSubstr("SIMU0: observation(s) coming more than once, 9 records "
                                      "skipped since the last report\n"));
    EXPECT_THAT(messages(),
                HasSubstr("SIMU0: old observation(s), 9 records skipped since the last report\n"));
    // Two wrong epochs of 10 satellites are 20 records; the first was reported by itself, which
    // leaves 19. The repeated and the old epoch leave 9 each in the same way.
    EXPECT_THAT(messages(), HasSubstr("SIMU0: Wrong observation epoch(s), 19 records skipped "
                                      "since the last report\n"));
    const std::string feed = dir.read("feed");
    // Second 35400 is 36000 - 600. These two epochs account for the 20 records of the week, so
    // nothing refused has slipped into the feed.
    EXPECT_EQ(countOf(feed, " 35400.0"), 10);
    EXPECT_EQ(countOf(feed, " 36010.0"), 10);
    EXPECT_EQ(countOf(feed, " 2328 "), 20);
}

TEST_F(StreamManager, WrongEpochsAreReportedWhenTheyBeginAndThenOnceAMinute) {
    const t_simulator station({.systems = "G"});
    const int satellites = std::ssize(station.observations(now));
    const int usyncPort = freePort();
    set("outUPort", usyncPort);
    // A plain port, whose reads wait longer than the clock is moved on here.
    caster.setScript([](t_casterConnection& /*client*/) {});
    start({caster.url("SIMU0") + " RTCM_3 50.0 8.0 no N"});
    t_portClient usync(usyncPort);
    // The usync client has to be connected before the first epoch, since send() compares its line
    // count with the number of good epochs sent.
    ASSERT_TRUE(waitForMessage("New client connection on usync port: # 1"));
    ASSERT_TRUE(waitUntil([&] { return caster.openConnections() == 1; }));
    // Returns when the thread has dealt with all, as the good epoch behind them shows.
    int goodEpochs = 0;
    // Wrong epochs produce no usync lines, so the good one is appended as a marker. Both sides of
    // the comparison accumulate over the calls: the third call waits for 3 * satellites lines.
    const auto send = [&](const std::string& bytes, const ruxTime& good) {
        caster.send(bytes + station.epoch(good));
        ++goodEpochs;
        return waitUntil(
            [&] { return countOf(usync.received(), "\n") == goodEpochs * satellites; });
    };
    const auto wrongEpochs = [&](const ruxTime& time, int seconds) {
        // An hour ahead of the clock, well outside the 600 s that are still accepted.
        return station.stream(time + 3600.0, seconds);
    };
    const auto reports = [&] { return countOf(messages(), "SIMU0: Wrong observation epoch(s)"); };

    ASSERT_TRUE(send(wrongEpochs(now, 30), now));
    EXPECT_EQ(reports(), 1);
    EXPECT_THAT(messages(), HasSubstr("SIMU0: Wrong observation epoch(s)\n"));

    // At 59 s after the first report a wrong epoch is only counted; one more second completes the
    // minute and the next report is due.
    clock.advance(59s);
    ASSERT_TRUE(send(wrongEpochs(now + 59.0, 1), now + 59.0));
    EXPECT_EQ(reports(), 1);
    clock.advance(1s);
    ASSERT_TRUE(send(wrongEpochs(now + 60.0, 1), now + 60.0));
    EXPECT_EQ(reports(), 2);
    // With 10 satellites: 9 records left of the first epoch, 290 of the next 29, 10 of the one at
    // 59 s, and the record at 60 s that sets off the report make 310. The remaining 9 of that last
    // epoch go into the following report.
    const int skipped = 31 * satellites; // all but the first of 32 epochs
    EXPECT_THAT(messages(),
                HasSubstr("SIMU0: Wrong observation epoch(s), " + std::to_string(skipped) +
                          " records skipped since the last report\n"));

    // The rest of the last wrong epoch is told a minute later, though none follows.
    clock.advance(59s);
    // Good epochs alone keep the thread going here, so the report at 120 s cannot come from a new
    // wrong record.
    ASSERT_TRUE(send("", now + 119.0));
    EXPECT_EQ(reports(), 2);
    clock.advance(1s);
    ASSERT_TRUE(send("", now + 120.0));
    EXPECT_EQ(reports(), 3);
    EXPECT_THAT(messages(),
                HasSubstr("SIMU0: Wrong observation epoch(s), " + std::to_string(satellites - 1) +
                          " records skipped since the last report\n"));
    run.reset();
    // Nothing was left uncounted after the third report, so the end of the run adds none.
    EXPECT_EQ(reports(), 3);
}

// Feeds the caster directly through newObs() instead of through a stream, so the checks can follow
// each call without waiting.
TEST_F(StreamManager, OldEpochsOfALateStreamAreReportedWhenTheyBeginThenOnceAMinuteAndAtTheEnd) {
    set("outFile", dir.path("feed"));
    set("waitTime", 2);
    start({});
    const t_simulator station({.systems = "G"});
    const auto deliver = [&](const QByteArray& staID, double offset) {
        run->caster().newObs(staID, station.observations(now + offset));
    };
    const auto reports = [&] { return countOf(messages(), "LATE0: Old epoch"); };

    // With a wait time of 2 s, the epoch at 10 s releases everything up to 10 - 2 = 8 s.
    deliver("SIMU0", 10); // all up to 8 s is gone
    for (const double late : {5, 6, 7}) {
        deliver("LATE0", late);
    }
    // Of the late epochs 5, 6 and 7 the first is reported with its time; the other two are merely
    // counted until the minute is over.
    EXPECT_EQ(reports(), 1);
    EXPECT_THAT(messages(), HasSubstr("LATE0: Old epoch 36005 (10:00:05) thrown away\n"));

    clock.advance(60s);
    // This epoch is in time itself, yet the report of the two skipped ones is out after it.
    deliver("LATE0", 12);
    EXPECT_EQ(reports(), 2);
    EXPECT_THAT(messages(), HasSubstr("LATE0: Old epoch(s) thrown away, 2 epochs skipped since "
                                      "the last report\n"));
    // The limit belongs to what is gone, so exactly 8 s is late too. It falls within the new
    // minute and is told when the run ends.
    deliver("LATE0", 8);
    EXPECT_EQ(reports(), 2);
    run.reset();
    EXPECT_THAT(messages(), HasSubstr("LATE0: Old epoch(s) thrown away, 1 epoch skipped since the "
                                      "last report\n"));
    EXPECT_EQ(countOf(messages(), "SIMU0: Old epoch"), 0);
}

TEST_F(StreamManager, AStreamBacksOffUntilItRunsAndStopsInMidPause) {
    // Each attempt is to be seen, which the guard of repeats would thin out.
    app().messageGuard().setLetThrough(1000);
    const auto refusal = t_scriptedCaster::answerAndClose("HTTP/1.0 401 Unauthorized\r\n\r\n");
    caster.setScript(refusal);
    // The thread is run without a stream manager, so its pauses are the ones that the fake clock
    // has to skip.
    ruxGetThread thread(*t_mountPoint::fromEntry(entryFor(caster, "SIMU0")));
    thread.start();
    const auto skipPauseUntil = [&](std::string_view message) {
        // Time and count are taken before the skip: the message must be a new one, and the
        // difference in time is the length of the pause just skipped.
        const auto before = clock.monotonic();
        const int count = countOf(messages(), message);
        clock.skipWait();
        EXPECT_TRUE(waitForMessage(message, count + 1));
        return clock.monotonic() - before;
    };

    ASSERT_TRUE(waitForMessage("401"));
    // The pause doubles after each refusal, from 1 s to 256 s, which adds up to 511 s.
    for (const auto pause : {1s, 2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s}) {
        ASSERT_EQ(skipPauseUntil("401"), pause);
    }
    // By the time this epoch is decoded the clock has moved 511 + 256 = 767 s. An epoch at the
    // start time would be more than 600 s old and be refused, and the stream would not count as
    // running.
    caster.setScript(t_scriptedCaster::answerAndClose(kIcyOk + t_simulator().epoch(now + 767)));
    // 256 s comes a second time instead of 512 s, so it is the upper limit.
    EXPECT_EQ(skipPauseUntil("SIMU0: Stream ended, reconnecting"), 256s);
    caster.setScript(refusal);
    // After a stream that delivered data the pause is 10 s; the refusal that follows starts the
    // doubling again at 1 s.
    EXPECT_EQ(skipPauseUntil("401"), 10s);
    EXPECT_EQ(skipPauseUntil("401"), 1s);

    thread.terminate(); // the clock stands still, so this pause would never end
    EXPECT_TRUE(thread.wait(30'000));
    EXPECT_THAT(messages(), Not(HasSubstr("secret")));
}

TEST_F(StreamManager, AppliesAChangedFileAndOnlyThat) {
    t_scriptedCaster second;
    set("onTheFlyInterval", "1 min");
    start({entryFor(caster, "FIRST")});
    ASSERT_TRUE(waitUntil([&] { return caster.openConnections() == 1; }));

    clock.advance(60s);
    // The first announcement belongs to the start, the second to the reading after a minute.
    // Waiting for it makes sure that the change below falls to the next reading.
    ASSERT_TRUE(waitForMessage("rux.conf, 1 stream(s)", 2));

    dir.write("rux.conf", "mountPoints=" + entryFor(second, "NEXT0").toStdString() + ", " +
                              entryFor(second, "NEXT1").toStdString() + '\n');
    clock.advance(60s);
    ASSERT_TRUE(waitForMessage("rux.conf, 2 stream(s)"));
    // The old connection must be gone as well as both new ones open, as FIRST is no longer in the
    // file.
    EXPECT_TRUE(
        waitUntil([&] { return caster.openConnections() == 0 && second.openConnections() == 2; }));
}

TEST_F(StreamManager, AFileCaughtHalfWrittenEndsNoStream) {
    t_scriptedCaster second;
    set("onTheFlyInterval", "1 min");
    start({entryFor(caster, "FIRST")});
    ASSERT_TRUE(waitUntil([&] { return caster.openConnections() == 1; }));

    const std::string whole = "mountPoints=" + entryFor(second, "NEXT0").toStdString() + '\n';
    // Cut in the middle of a key, with no line break at the end.
    dir.write("rux.conf", "onTheFlyInterval=1 min\nmountPo");
    clock.advance(60s);
    ASSERT_TRUE(waitForMessage("the settings in use stay"));
    // Without its last 20 characters the file ends in "/NEXT0 R": the key is whole this time, but
    // the entry breaks off in its format.
    dir.write("rux.conf", whole.substr(0, whole.size() - 20));
    clock.advance(60s);
    ASSERT_TRUE(waitForMessage("the settings in use stay", 2));
    // Neither half may have started the stream it names, not even for a moment.
    EXPECT_EQ(second.connections(), 0);
    EXPECT_EQ(countOf(messages(), "caught while it is written"), 2) << messages();
    EXPECT_THAT(messages(), Not(HasSubstr("not started")));
    // The file was not taken, so no new reading of it is announced.
    EXPECT_EQ(countOf(messages(), "Configuration read: "), 1) << messages();

    dir.write("rux.conf", whole);
    clock.advance(60s);
    EXPECT_TRUE(waitUntil([&] { return second.connections() == 1; }));
    // One such message in the whole test means that FIRST was not restarted by the unusable
    // readings.
    EXPECT_EQ(countOf(messages(), "FIRST: Get data"), 1);
    EXPECT_TRUE(waitForMessage("rux.conf, 1 stream(s)", 2));
}

// The format ZERO stores the received bytes as they are, so the content of the file shows directly
// what was appended and what was started anew.
TEST_F(StreamManager, ANewPasswordContinuesTheStreamsFileButANewRunDoesNot) {
    set("rnxPath", dir.path());
    const auto recordsAfter = [&](const char* account, const std::string& bytes) {
        // The script must be in place before the settings are read, since that reading opens the
        // connection.
        caster.setScript(t_scriptedCaster::answer(kIcyOk + bytes));
        set("mountPoints", caster.url("STA", account) + " ZERO 50 8 no 1");
        run->caster().readMountPoints();
        // This waits just for the arrival of the new bytes; the callers compare the whole content,
        // which shows whether the earlier bytes were kept.
        EXPECT_TRUE(waitUntil([&] { return dir.read("STA_*").ends_with(bytes); }));
        return dir.read("STA_*");
    };
    run.emplace();
    EXPECT_EQ(recordsAfter("user:old", "one "), "one ");
    // A changed account changes the entry and so replaces the stream, but within the same run its
    // file goes on.
    EXPECT_EQ(recordsAfter("user:new", "two"), "one two");
    // Not start(), because recordsAfter() sets the entry and has it read itself.
    run.emplace();
    EXPECT_EQ(recordsAfter("user:new", "three"), "three");
}

TEST_F(StreamManager, StreamsOfOneMountpointAreNamedByTheOrderOfTheirEntries) {
    const t_simulator station;
    t_scriptedCaster second;
    for (t_scriptedCaster* each : {&caster, &second}) {
        each->setScript([](t_casterConnection& client) {
            const bool wantsTable = client.readRequest().starts_with("GET / ");
            wantsTable ? client.close() : client.send(kIcyOk);
        });
    }
    set("rnxPath", dir.path());
    set("rawOutFile", dir.path("raw"));
    set("outFile", dir.path("feed"));
    set("miscMount", "SAME0");
    // The entries differ in their port, so both run, and the second gets the suffix _2.
    start({entryFor(caster, "SAME0"), entryFor(second, "SAME0")});
    ASSERT_TRUE(waitUntil([&] { return second.openConnections() == 1; }));
    // Only the later entry sends, so that it would be the first to ask for a file.
    second.send(station.stream(now, 3));
    ASSERT_TRUE(waitUntil([&] { return dir.read("raw_240818").size() > 0; }));
    // What its transport says too.
    second.drop();
    // The leading line break ties the match to the start of a line, so the name is compared as a
    // whole.
    EXPECT_TRUE(waitForMessage("\nSAME0_2: The remote host closed the connection\n"));
    run.reset();

    EXPECT_THAT(messages(), Not(HasSubstr("\nSAME0: The remote host")));
    // 231 is the day of the year of August 18 and 24 the year. The first entry has sent nothing
    // and so has no file.
    EXPECT_THAT(dir.names("SAME*O"), testing::ElementsAre("SAME2310_0_2.24O"));
    EXPECT_THAT(dir.read("raw_240818"), HasSubstr(" SAME0_2 RTCM_3 "));
    // The closing blank tells SAME0 from SAME0_2, which contains it.
    EXPECT_THAT(dir.read("raw_240818"), Not(HasSubstr(" SAME0 ")));
    EXPECT_THAT(dir.read("feed"), HasSubstr("SAME0_2 2328 "));
    EXPECT_THAT(dir.read("feed"), Not(HasSubstr("SAME0 ")));
    EXPECT_THAT(messages(), HasSubstr("\nSAME0_2: Get data in RTCM 3.x format\n"));
    for (const char* said :
         {"mountPoints entry 2 (127.0.0.1/SAME0): the same mountpoint as entry 1, runs as SAME0_2",
          "miscMount SAME0 means the stream of mountPoints entry 1; SAME0_2 (entry 2) has the same "
          "mountpoint"}) {
        EXPECT_EQ(countOf(messages(), "ruxCaster: " + std::string(said) + '\n'), 1) << said;
    }
}

TEST_F(StreamManager, AStreamThatEndsTakesNoOtherWithIt) {
    const t_scriptedCaster other;
    // The second entry repeats the first and is not started, so the third, from another caster,
    // becomes SAME0_2. It ends for its unknown format and the fourth for its missing fields, which
    // leaves one stream.
    start({entryFor(caster, "SAME0"), entryFor(caster, "SAME0"), entryFor(other, "SAME0", "WHAT"),
           other.url("SHORT", "user:secret") + " RTCM_3"});
    ASSERT_TRUE(waitForMessage("Decoding 1 stream(s)"));
    EXPECT_THAT(messages(), HasSubstr("SAME0_2: Unknown data format WHAT\n"));
    EXPECT_THAT(messages(),
                HasSubstr("mountPoints entry 4 (127.0.0.1/SHORT): 2 fields instead of 6, "
                          "not started\n"));
    EXPECT_THAT(messages(), Not(HasSubstr("secret")));
    // The format is checked before connecting, so the other caster is never called.
    EXPECT_EQ(other.connections(), 0);

    bool finished = false;
    QObject::connect(&run->caster(), &ruxCaster::getThreadsFinished, [&] { finished = true; });
    set("mountPoints", entryFor(other, "SAME0", "WHAT"));
    run->caster().readMountPoints();
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_THAT(messages(), HasSubstr("ruxCaster: Last get thread terminated"));
}

TEST_F(StreamManager, APortThatIsTakenIsNamedWithTheReason) {
    const std::pair<const char*, std::string> ports[] = {
        {"outPort", "ruxCaster: Cannot listen on sync port "},
        {"outUPort", "ruxCaster: Cannot listen on usync port "},
        {"nmeaPort", "ruxCaster: Cannot listen on NMEA port "},
        {"outEphPort", "ruxApp: Cannot listen on ephemeris port "},
        {"corrPort", "ruxApp: Cannot listen on correction port "},
    };
    std::vector<std::unique_ptr<t_broadcastPort>> taken;
    std::vector<std::string> expected;
    for (const auto& [key, text] : ports) {
        const int number = freePort();
        // The listeners stay in the vector until the test ends, so the ports are occupied when the
        // run tries to open them.
        ASSERT_TRUE(taken.emplace_back(std::make_unique<t_broadcastPort>())->listen(number));
        set(key, number);
        expected.push_back(text + std::to_string(number) +
                           ": The bound address is already in use\n");
    }
    start({});
    // A port that cannot be opened does not keep the others from being tried: each of the five is
    // reported.
    for (const std::string& line : expected) {
        EXPECT_THAT(messages(), HasSubstr(line));
    }
}

TEST_F(StreamManager, AnEntryThatCannotBeAStreamIsReportedOnceAndConnectsNowhere) {
    const QString port = QString::number(caster.port());
    const QString at = "u:secret@127.0.0.1:" + port;
    // Pairs an entry with the end of its report. The number of fields comes from splitting at
    // blanks: the password "Xq7Wv Zy3Kp" turns six fields into seven, and two entries in one make
    // twelve.
    const std::pair<QString, std::string> cases[] = {
        {"//u:secret@127.0.0.1:+" + port + "/PLUS RTCM_3 0 0 no 1",
         " (127.0.0.1/PLUS): the port is not all digits"},
        {at + "/NOSLASH RTCM_3 51 0 no 1", " (127.0.0.1/NOSLASH): the URL does not read as "
                                           "//[user[:password]@]host[:port]/mountpoint"},
        {"//" + at + "/ RTCM_3 0 0 no 1", " (127.0.0.1/): no mountpoint given"},
        // Without an "@", host and mountpoint may be user and password: only the place names it.
        {"//127.0.0.1/TCP RTCM_3 0 0 no N", ": no port given"},
        {"//127.0.0.1/UDP RTCM_3 0 0 no UN", ": no port given"},
        {"//:" + port + "/BLANK RTCM_3 0 0 no N", ": no host given"},
        {"//alice:2718281828/127.0.0.1:" + port + "/M RTCM_3 0 0 no 1",
         ": the port is not in 1-65535"},
        {entryFor(caster, "ONE") + ' ' + entryFor(caster, "TWO"), ": 12 fields instead of 6"},
        // The account is split, and its second half looks like a host. Its pieces are long
        // enough not to turn up by chance, as in the name of the folder of the settings.
        {"//u:Xq7Wv Zy3Kp@127.0.0.1:" + port + "/SPLIT RTCM_3 0 0 no 1", ": 7 fields instead of 6"},
        {"//dave:a b c d e f@127.0.0.1:" + port + "/MANY RTCM_3 0 0 no 1",
         ": 11 fields instead of 6"},
    };
    QStringList entries;
    for (const auto& [entry, report] : cases) {
        entries << entry;
    }
    // The good entry comes last, so the bad ones before it must not stop the reading of the list.
    start(entries << entryFor(caster, "GOOD"));
    ASSERT_TRUE(waitUntil([&] { return caster.openConnections() == 1; }));
    run->caster().readMountPoints(); // as the window does when it applies its fields

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Reports count entries from 1, and the place in the list is the index in cases plus one.
        const std::string report = formatText("ruxCaster: mountPoints entry %zu", i + 1) +
                                   cases[i].second + ", not started\n";
        EXPECT_EQ(countOf(messages(), report), 1) << report << messages();
    }
    EXPECT_EQ(run->caster().numStations(), 1);
    // Many of the bad entries carry the port of this caster, so a single connection shows that
    // none of them was tried.
    EXPECT_EQ(caster.connections(), 1);
    // "ecret" also finds the password where its first letter is missing or a capital.
    for (const char* secret : {"ecret", "Xq7Wv", "Zy3Kp", "alice", "2718281828", "dave"}) {
        EXPECT_THAT(messages(), Not(HasSubstr(secret)));
    }
}

// The fake clock stands still, so the five runs start at the same moment. The guard that thins out
// repeated messages must still let these two through each time.
TEST_F(StreamManager, SaysEveryStartAndReadingHoweverOftenARunStartsWithinAMinute) {
    // As an operator does who stops and starts the run again and again in the window.
    for (int i = 0; i < 5; ++i) {
        run.reset();
        start({});
    }
    EXPECT_EQ(countOf(messages(), "========== Start "), 5) << messages();
    EXPECT_EQ(countOf(messages(), "Configuration read: "), 5) << messages();
}

TEST_F(StreamManager, SaysOnceThatPppMountNamesNoStream) {
    const std::string report = "ruxCaster: pppMount NONE names no stream of mountPoints, no PPP\n";
    // A stream of unknown format, so that no positioning starts.
    const QStringList entries = {entryFor(caster, "WHAT", "WHAT"),
                                 "//127.0.0.1/NONE RTCM_3 0 0 no N"};
    set("pppMount", "WHAT");
    start(entries);
    // A stream that ends for its unknown format still counts as named by pppMount.
    EXPECT_EQ(countOf(messages(), "pppMount"), 0);

    set("pppMount", "NONE");
    start(entries);
    run->caster().readMountPoints();
    // One report for the start and the second reading together.
    EXPECT_EQ(countOf(messages(), report), 1) << messages();
}

TEST_F(StreamManager, SaysOnceWhatLeadsNowhereRepeatsAStreamOrHasAnUnknownVersion) {
    // Row 2 of combineStreams is LOST; row 1 names a stream that exists and must not be reported.
    const std::string said[] = {
        "mountPoints entry 2 (127.0.0.1/GOOD): the same stream as entry 1, not started",
        "mountPoints entry 3 (127.0.0.1/VER): the NTRIP version is none of 1, 2, 2s, R, U, N, UN, "
        "S, taken as 1",
        "pppMount NONE names no stream of mountPoints, no PPP",
        "pppCorrMount CORR names no stream of mountPoints, PPP gets no corrections",
        "serialMountPoint SER names no stream of mountPoints, nothing goes to the serial port",
        "miscMount MISC names no stream of mountPoints, no stream is monitored",
        "combineStreams row 2: LOST names no stream of mountPoints, not combined",
    };
    const std::string internal = "pppCorrMount INTERNAL names the combination, but combineStreams "
                                 "has no row to combine, PPP gets no corrections";
    const std::string other = "miscMount OTHER names no stream of mountPoints";
    set("pppMount", "NONE");
    set("pppCorrMount", "CORR");
    set("serialMountPoint", "SER");
    set("miscMount", "MISC");
    set("combineStreams", QStringList{"GOOD AC 1.0", "LOST AC 1.0"});
    start({entryFor(caster, "GOOD"), entryFor(caster, "GOOD"),
           caster.url("VER", "user:secret") + " RTCM_3 0 0 no 3"});
    // The unknown version runs as NTRIP 1.
    EXPECT_TRUE(waitUntil([&] { return caster.openConnections() == 2; }));
    // Nothing has changed since the start, so this reading must repeat none of the reports.
    run->caster().readMountPoints();

    // Mended, changed, or named by a key that now leads nowhere.
    set("serialMountPoint", "GOOD");
    set("combineStreams", QStringList());
    set("pppCorrMount", "INTERNAL");
    set("miscMount", "OTHER");
    // The first of these readings reports the new values, the second must stay silent about them.
    run->caster().readMountPoints();
    run->caster().readMountPoints();

    // Reports about settings that were mended or changed in the meantime must still stand at one.
    for (const std::string& text : said) {
        EXPECT_EQ(countOf(messages(), "ruxCaster: " + text + '\n'), 1) << text;
    }
    EXPECT_EQ(countOf(messages(), internal), 1);
    EXPECT_EQ(countOf(messages(), other), 1);
    EXPECT_THAT(messages(), Not(HasSubstr("secret"))) << messages();
}

// Ends a run while slow clients have far more data pending than they take, and checks that the
// clients which keep up lose nothing.
TEST_F(StreamManager, EndsWithinOneLimitWhateverTheClientsOfItsPortsDo) {
    const int syncPort = freePort();
    const int usyncPort = freePort();
    const int nmeaPort = freePort();
    const int ephemerisPort = freePort();
    const int correctionPort = freePort();
    set("outPort", syncPort);
    set("outUPort", usyncPort);
    set("nmeaPort", nmeaPort);
    set("outEphPort", ephemerisPort);
    set("corrPort", correctionPort);
    constexpr int kSeconds = 5;
    set("waitTime", 2 * kSeconds); // the synchronized epochs wait for the end
    start({});
    t_steadyReader keepingUp(syncPort);
    t_steadyReader slowOnSync(syncPort, t_steadyReader::kSlow);
    t_steadyReader slowOnUsync(usyncPort, t_steadyReader::kSlow);
    t_steadyReader slowOnNmea(nmeaPort, t_steadyReader::kSlow);
    t_portClient ephemerides(ephemerisPort);
    t_portClient corrections(correctionPort);
    // The clients must be registered before the data come, or they would have nothing pending at
    // the end.
    ASSERT_TRUE(waitForMessage("New client connection on sync port: # 2"));
    ASSERT_TRUE(waitForMessage("New client connection on usync port: # 1"));
    ASSERT_TRUE(waitForMessage("New PPP client on port: # 1"));

    // Megabytes on each port, which would take a slow client a minute.
    const t_simulator station;
    std::vector<t_obs> records;
    // The same epoch is added as a whole until there are at least 1000 records, so the number can
    // be larger; later checks use the actual size.
    while (records.size() < 1000) {
        for (const t_obs& obs : station.observations(now)) {
            records.push_back(obs);
        }
    }
    constexpr int kStations = 10;
    for (int second = 0; second < kSeconds; ++second) {
        for (t_obs& obs : records) {
            obs.GPSWeeks = now.gpssec() + second;
        }
        for (int i = 0; i < kStations; ++i) {
            run->caster().newObs("S" + QByteArray::number(i), records);
        }
    }
    // A single NMEA line of 8 MiB, enough to leave the slow client behind.
    run->caster().slotNewNMEAstr(QByteArray(8 << 20, 'x') + '\n');

    // Real time, not the fake clock. The 3 s hold for the three slow ports together, so their
    // waits must not add up.
    const auto start = std::chrono::steady_clock::now();
    run.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // For each of the 5 epochs the records of 10 stations and one further line; with 1000 records
    // that would be 5 * 10001 = 50005 lines. The client that keeps up gets them although a slow
    // one shares its port.
    EXPECT_EQ(keepingUp.lines(), kSeconds * (kStations * std::ssize(records) + 1));
    // The slow clients are cut off, and each is named.
    for (const auto& [name, number] :
         {std::pair{"sync", syncPort}, {"usync", usyncPort}, {"NMEA", nmeaPort}}) {
        EXPECT_THAT(messages(),
                    HasSubstr(std::string(" of ") + name + " port " + std::to_string(number) +
                              ", which had not taken all when the end of the run "
                              "was due\n"));
    }
    // Just the three slow clients are dropped; the one that keeps up and the two idle ones are
    // closed without such a message.
    EXPECT_EQ(countOf(messages(), "Dropped client"), 3);
    EXPECT_TRUE(waitUntil([&] { return ephemerides.isClosed() && corrections.isClosed(); }, 1s));
}
