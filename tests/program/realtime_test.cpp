// How a run without a window begins and ends, live and in a replay.

#include "app/ruxutils.h"
#include "tests/support/apptest.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/rinextext.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/simulator.h"
#include "tests/support/testdata.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// The day gives the names that the tests look for: log_240818, and 231 in the RINEX names, since
// 18 August 2024 is day 231.
const ruxTime kStart("2024-08-18T10:00:00");

// Counts the epochs in all observation files of the folder. In RINEX 3 an epoch's line starts with
// ">" and the year, so "\n> 2" finds each of them once. Since it reads what is on disk at the
// moment, tests also poll it to learn how far a running program has come.
int epochsIn(const t_tempDir& dir) {
    int count = 0;
    for (const QString& name : dir.names("*.??O")) {
        count += countOf(dir.read(name), "\n> 2");
    }
    return count;
}

// The usual outputs in the test's folder. `more` goes to the end, so that its keys take effect
// over those given here.
t_keys rinexKeys(const t_tempDir& dir, const t_keys& more = {}) {
    t_keys keys = {
        {"rnxPath", dir.path()}, {"rnxV3", "2"}, {"rnxSkel", ""}, {"logFile", dir.path("log")}};
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

} // namespace

// A recording with two kinds of trouble in it, which must cost no epoch of the good station and
// must not fail the replay.
TEST(Replay, SkipsAStationOfUnknownFormatAndWritesAllOfTheOthers) {
    const t_tempDir dir;
    const std::string odd = rawBlock(kStart + 3, "ODD", "WHAT", "bytes");
    // The header promises 99 bytes and only 3 follow, as when a recording stops in the middle of a
    // block.
    const std::string cutOff = "\n2024-08-18T10:00:09 A/B RTCM_3 99\nabc";
    const QString file = dir.write("raw", t_simulator().rawFile("A/B", kStart, 3) + odd + odd +
                                              t_simulator().rawFile("A/B", kStart + 3, 2) + cutOff);

    const t_processResult result =
        replay(dir, file, rinexKeys(dir, {{"outFile", dir.path("feed")}}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "no more data\n");
    // Two such blocks are in the recording, and the format is still reported only once.
    EXPECT_EQ(countOf(dir.read("log_240818"), "ODD: Unknown data format WHAT\n"), 1);
    // Three epochs before the odd blocks and two behind them.
    EXPECT_EQ(epochsIn(dir), 5);
    EXPECT_EQ(countOf(dir.read("feed"), "\n\n"), 5);
}

TEST(Replay, TakesEachEpochOnceAndForwardAsALiveStreamDoes) {
    const t_simulator station;
    // Recordings joined as `cat` joins them: the same twice, and two that overlap.
    const std::tuple<std::string, int, const char*> cases[] = {
        {station.rawFile("SIMU0", kStart, 10) + station.rawFile("SIMU0", kStart, 10), 10,
         "SIMU0: observation(s) coming more than once"},
        {station.rawFile("SIMU0", kStart, 10) + station.rawFile("SIMU0", kStart + 2, 12), 14,
         "SIMU0: old observation(s)"},
    };
    for (const auto& [recording, epochs, report] : cases) {
        // A new folder for each case, so that files of the case before are not counted.
        const t_tempDir dir;
        const t_processResult result = replay(dir, dir.write("raw", recording),
                                              rinexKeys(dir, {{"outFile", dir.path("feed")}}));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(epochsIn(dir), epochs) << report;
        EXPECT_EQ(countOf(dir.read("feed"), "\n\n"), epochs) << report;
        EXPECT_THAT(dir.read("log_240818"), HasSubstr(report));
    }
}

TEST(Replay, AppendsToItsFilesOnlyWhatIsLaterThanTheirLastEpoch) {
    const t_tempDir dir;
    const t_keys keys = rinexKeys(dir, {{"outFile", dir.path("feed")}, {"rnxAppend", "2"}});
    // The folder and its outputs stay from run to run; only the recording is replaced. The runs
    // bring seconds 0 to 9, the same again, and 5 to 14, so they add 10, 0 and 5 epochs.
    for (const int start : {0, 0, 5}) {
        const QString recording =
            dir.write("raw", t_simulator().rawFile("SIMU0", kStart + start, 10));
        EXPECT_EQ(replay(dir, recording, keys).status, 0);
    }
    EXPECT_EQ(epochsIn(dir), 15);
    EXPECT_EQ(countOf(dir.read("feed"), "\n\n"), 15);
    const std::string log = dir.read("log_240818");
    EXPECT_THAT(log, HasSubstr("SIMU0: epoch(s) not later than the last of the file"));
    EXPECT_THAT(log, HasSubstr("Feed file: epoch(s) not later than the last of the file"));
}

TEST(Replay, KeepsApartTheStreamsOfOneMountpointAndTakesARecordingThatLabelledThemAlike) {
    // A recording made before such streams had ids of their own labels both alike.
    const std::pair<const char*, QStringList> cases[] = {
        {"SAME0_2", {"SAME2310.24O", "SAME2310_0_2.24O"}},
        {"SAME0", {"SAME2310.24O"}},
    };
    // With ids of their own the two streams write a file each; labelled alike they can't be told
    // apart and share one. No epoch is lost in either case.
    for (const auto& [later, files] : cases) {
        const t_tempDir dir;
        // The second part starts where the first ends, at second 3. With equal times the shared
        // label would make its epochs count as repeated ones.
        const QString file = dir.write("raw", t_simulator().rawFile("SAME0", kStart, 3) +
                                                  t_simulator().rawFile(later, kStart + 3, 3));
        const t_processResult result = replay(dir, file, rinexKeys(dir));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(dir.names("*O"), files) << later;
        EXPECT_EQ(epochsIn(dir), 6) << later;
    }
}

TEST(Replay, ThatFailsSaysWhyOnceAndExitsWith1) {
    const t_tempDir dir;
    const std::string good = t_simulator().rawFile("SIMU0", kStart, 3);
    // A recording without fault, so that in the cases that use it the outputs are the only thing
    // that can go wrong.
    const QString file = dir.write("good", good);
    const t_keys rinex = {{"rnxPath", dir.path()}};
    // Input, keys and the reason to expect. Three epochs make three blocks, so the text behind
    // them is block 4. The capture holds the receiver's bytes without the headers of a raw
    // recording. In the last case the keys are valid, but none of them gives results a place to
    // go.
    const std::tuple<QString, t_keys, const char*> cases[] = {
        {dir.path("absent"), rinex, "absent: No such file or directory"},
        {dir.write("damaged", good + "\nno header\n"), rinex, "header of block 4 is damaged"},
        {file, {{"rnxPath", dir.path("absent")}}, "No such file or directory"},
        {file, {{"outFile", "/dev/full"}}, "/dev/full: No space left on device"},
        {dir.write("capture", t_simulator().stream(kStart, 3)), rinex,
         "capture: it is no raw recording of RUX, which rawOutFile writes"},
        {file,
         {{"rnxV3", "2"}, {"miscMount", "SIMU0"}},
         "The replay has nowhere to write its results: set an output such as rnxPath, ephPath, "
         "corrPath, outFile, logFile or outPort\n"},
    };
    for (const auto& [input, keys, reason] : cases) {
        const t_processResult result = replay(dir, input, keys);
        EXPECT_EQ(result.status, 1) << reason;
        // Once, so the reason is neither lost nor repeated by another part of the program on its
        // way out.
        EXPECT_EQ(countOf(result.err, reason), 1) << result.err;
    }
}

namespace {

/// The example without any of its files, and so without a log.
QStringList exampleWithoutFiles() {
    // An empty value switches off the output that the example's configuration sets. "--nw" runs it
    // without the window.
    return {"--nw",
            "--conf",
            sourceFile("examples/demo.rux"),
            "--key",
            "logFile",
            "",
            "--key",
            "rnxPath",
            "",
            "--key",
            "ephPath",
            "",
            "--key",
            "corrPath",
            "",
            "--key",
            "nmeaFile",
            "",
            "--file",
            sourceFile("examples/demo.raw")};
}

} // namespace

TEST(Replay, WhoseResultsGoOnlyToStandardErrorRuns) {
    const QStringList example = exampleWithoutFiles();
    // Each names the result of every epoch.
    const std::tuple<QStringList, const char*, int> cases[] = {
        {{}, "DEMO  PPP ", 120},
        {{"--key", "pppMount", "", "--key", "miscMount", "DEMO", "--key", "scanRTCM", "2"},
         "DEMO: Received message type 1077",
         120},
    };
    for (const auto& [keys, result, epochs] : cases) {
        SCOPED_TRACE(result);
        // The keys of the case stand before --conf and still take effect over the file. They have
        // none in common with those of the example, so the order between them does not matter.
        const t_processResult run = runProcess(ruxProgram(), QStringList(keys) << example);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(countOf(run.err, result), epochs);
    }
}

TEST(Replay, EndsInOrderOnCtrlC) {
    const t_tempDir dir;
    ASSERT_EQ(::mkfifo(qPrintable(dir.path("pipe")), 0600), 0);
    // The program has to be started before the pipe is opened below, because opening a FIFO for
    // writing waits until someone has it open for reading.
    t_process rux(ruxProgram(), ruxArguments(dir, rinexKeys(dir)) << "--file" << dir.path("pipe"));

    // The pipe stays open, so only Ctrl-C can end this replay.
    std::signal(SIGPIPE, SIG_IGN);
    QFile pipe(dir.path("pipe"));
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    pipe.write(QByteArray::fromStdString(t_simulator().rawFile("SIMU0", kStart, 60)));
    // Once an epoch is on disk, the replay is under way and has a file open that it must finish on
    // the signal.
    ASSERT_TRUE(waitUntil([&] { return epochsIn(dir) > 0; }));
    rux.sendSignal(SIGINT);
    // Gives a replay that is waiting in its read something to wake up on. The program may already
    // have gone, so the result of the write is not checked.
    pipe.write(QByteArray::fromStdString(t_simulator().rawFile("SIMU0", kStart + 60, 60)));

    const t_processResult result = rux.wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Program Interrupted by Ctrl-C\n");
    // The trailer shows that the file was closed in order and not just left behind.
    EXPECT_THAT(dir.read("SIMU*O"), HasSubstr("END OF FILE"));
}

// Unlike in the test before, nothing follows the signal, so the program has to come out of a read
// that gets no more data by itself.
TEST(Replay, EndsOnASignalWhileItsRecordingIsSilent) {
    const t_tempDir dir;
    ASSERT_EQ(::mkfifo(qPrintable(dir.path("pipe")), 0600), 0);
    t_process rux(ruxProgram(), ruxArguments(dir, rinexKeys(dir)) << "--file" << dir.path("pipe"));
    const int pipe = ::open(qPrintable(dir.path("pipe")), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    // True only if all bytes went into the pipe with one call.
    const auto send = [pipe](const std::string& bytes) {
        return ::write(pipe, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };
    // Half a block, then nothing: the writer stays, as a program that hangs.
    const std::string recording = t_simulator().rawFile("SIMU0", kStart, 10);
    // Without its last 100 bytes the final block stays incomplete, and the program waits for the
    // rest. The epochs before it come through, which the next line waits for.
    ASSERT_TRUE(send(recording.substr(0, recording.size() - 100)));
    ASSERT_TRUE(waitUntil([&] { return epochsIn(dir) > 0; }));
    rux.sendSignal(SIGTERM);

    // A replay that waits on in its read is freed after a while, and so fails rather than hangs.
    std::atomic<bool> ended = false;
    // A plain bool will do, as it is written before the join and read after it. `ended` has to be
    // atomic, since both threads use it at the same time.
    bool freed = false;
    std::thread watchdog([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // True if the 20 s ran out first. Closing the pipe then ends the recording for the
        // program, so that wait() returns and the test fails on this flag.
        freed = !ended;
        ::close(pipe);
    });
    const t_processResult result = rux.wait();
    // Has to come before the join; otherwise the watchdog would run to its limit and report a
    // program that had ended in time.
    ended = true;
    watchdog.join();
    EXPECT_FALSE(freed);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Program ended by SIGTERM\n");
    EXPECT_THAT(dir.read("SIMU*O"), HasSubstr("END OF FILE"));
}

// The first run is held open through its pipe while a second with the same keys tries to write to
// the same files.
TEST(Replay, ASecondRunLeavesTheFilesOfTheFirstAlone) {
    const t_tempDir dir;
    ASSERT_EQ(::mkfifo(qPrintable(dir.path("pipe")), 0600), 0);
    const t_keys keys = rinexKeys(dir, {{"outFile", dir.path("feed")}});
    t_process first(ruxProgram(), ruxArguments(dir, keys) << "--file" << dir.path("pipe"));
    // A write to a pipe that nobody reads any longer raises SIGPIPE, which would end the whole
    // test program. Ignored, it leaves only a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    QFile pipe(dir.path("pipe"));
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    pipe.write(QByteArray::fromStdString(t_simulator().rawFile("SIMU0", kStart, 60)));
    // The first run must have its files open before the second starts, or it would not be settled
    // which of them owns the files.
    ASSERT_TRUE(waitUntil([&] { return epochsIn(dir) > 0; }));

    const t_processResult second =
        replay(dir, dir.write("raw", t_simulator().rawFile("SIMU0", kStart, 30)), keys);
    EXPECT_EQ(second.status, 1);
    // The RINEX file, the feed and the log: each is refused by name, and once.
    for (const QString& name :
         {dir.names("*.??O").value(0), QString("feed"), QString("log_240818")}) {
        EXPECT_EQ(
            countOf(second.err, dir.path(name).toStdString() + ": another process is writing it"),
            1)
            << second.err;
    }
    // Still one file, so the second run has not moved to another name either.
    EXPECT_EQ(dir.names("*.??O").size(), 1);
    // The log of the second run goes where it would go without one.
    EXPECT_THAT(second.err, HasSubstr("10:00:00 SIMU0: Get data in RTCM 3.x format\n"));

    // The first run goes on after the second has gone, and closing the pipe ends its recording.
    // Its 60 + 60 epochs show that nothing was lost or added in between.
    pipe.write(QByteArray::fromStdString(t_simulator().rawFile("SIMU0", kStart + 60, 60)));
    pipe.close();
    EXPECT_EQ(first.wait().status, 0);
    EXPECT_EQ(epochsIn(dir), 120);
    EXPECT_EQ(countOf(dir.read("feed"), "\n\n"), 120);
    // The second run got the same data, so a second line here would be from it.
    EXPECT_EQ(countOf(dir.read("log_240818"), "SIMU0: Get data in RTCM 3.x format"), 1);
}

// Two runs with one RINEX file, where the second takes over. It gets seconds 0 to 29 while the
// first holds the file, and 100 to 159 after the first has ended with second 119.
TEST(Replay, ContinuesARinexFileThatAnotherRunHeldOnceThatHasEnded) {
    const t_tempDir dir;
    std::signal(SIGPIPE, SIG_IGN);
    // Starts a run on a FIFO of its own. The caller then opens that pipe for writing, which waits
    // until the program reads from it.
    const auto start = [&](const char* pipeName) {
        EXPECT_EQ(::mkfifo(qPrintable(dir.path(pipeName)), 0600), 0);
        return std::make_unique<t_process>(ruxProgram(), ruxArguments(dir, rinexKeys(dir))
                                                             << "--file" << dir.path(pipeName));
    };
    const auto feed = [&](QFile& pipe, int from, int seconds) {
        // The number of seconds is also the number of epochs, counted from `from` seconds after
        // kStart.
        pipe.write(
            QByteArray::fromStdString(t_simulator().rawFile("SIMU0", kStart + from, seconds)));
    };
    const std::unique_ptr<t_process> first = start("first");
    QFile firstPipe(dir.path("first"));
    ASSERT_TRUE(firstPipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    feed(firstPipe, 0, 60);
    ASSERT_TRUE(waitUntil([&] { return epochsIn(dir) > 0; }));

    const std::unique_ptr<t_process> second = start("second");
    QFile secondPipe(dir.path("second"));
    ASSERT_TRUE(secondPipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    feed(secondPipe, 0, 30);
    feed(firstPipe, 60, 60);
    firstPipe.close();
    // The first run has to be gone before the second gets more data, since only then is the file
    // free.
    EXPECT_EQ(first->wait().status, 0);

    // The second run goes on where the first has ended, and with what is later.
    feed(secondPipe, 100, 60);
    secondPipe.close();
    const t_processResult result = second->wait();
    // One for the RINEX file and one for the log, which both runs share.
    EXPECT_EQ(countOf(result.err, "another process is writing it"), 2) << result.err; // and the log
    ASSERT_EQ(dir.names("*.??O").size(), 1);
    const std::string text = dir.read(dir.names("*.??O").value(0));
    // One header means that the file was continued and not begun anew. One trailer means that the
    // one left by the first run did not stay in the middle.
    EXPECT_EQ(countOf(text, "END OF HEADER"), 1);
    EXPECT_EQ(countOf(text, "END OF FILE"), 1);
    // Seconds 0 to 119 are from the first run. Of 100 to 159 the first 20 are there already, so 40
    // are added: 120 + 40 = 160.
    EXPECT_EQ(epochsIn(dir), 160);
    // The two sides of the seam: second 119 is the last of the first run, and second 120 the first
    // of the second.
    for (const char* epoch : {"10 01 59.0000000  0", "10 02  0.0000000  0"}) {
        EXPECT_NE(text.find(epoch), std::string::npos) << epoch;
    }
}

TEST(Live, PullsFromAnIndependentCasterAndEndsInOrderOnCtrlC) {
    const t_tempDir dir;
    const int inputPort = freePort();
    const int casterPort = freePort();
    const int syncPort = freePort();
    const int usyncPort = freePort();
    // str2str, from RTKLIB, takes bytes on one port and serves them as an NTRIP caster on the
    // other. The data thus goes from `receiver` through the caster to the program.
    const t_process str2str("str2str", {"-in", QString("tcpsvr://:%1").arg(inputPort), "-out",
                                        QString("ntripc://user:secret@:%1/SIMU0").arg(casterPort)});
    const t_portClient receiver(inputPort);
    t_portClient{casterPort};

    const auto entry = [&](const char* password, const char* mountpoint) {
        return QString("//user:%1@127.0.0.1:%2/%3 RTCM_3 50 8 no 1")
            .arg(password, QString::number(casterPort), mountpoint);
    };
    // Three entries: a good one, the same mountpoint with a wrong password, and a mountpoint that
    // the caster does not have. The last two have to fail without disturbing the first.
    dir.write("rux.conf", ("mountPoints=" + entry("secret", "SIMU0") + ',' +
                           entry("mistaken", "SIMU0") + ',' + entry("secret", "NOSUCH"))
                              .toStdString());
    t_process rux(ruxProgram(),
                  ruxArguments(dir, rinexKeys(dir, {{"outFile", dir.path("feed")},
                                                    {"waitTime", "5"},
                                                    {"outPort", QString::number(syncPort)},
                                                    {"outUPort", QString::number(usyncPort)}})));
    t_portClient sync(syncPort);
    t_portClient usync(usyncPort);

    // The caster drops what comes before its client, so send until some has come through.
    const t_simulator station({.systems = "G"});
    ruxTime time(currentGPSTime().gpsw(), static_cast<int>(currentGPSTime().gpssec()));
    // Looks for the newest epoch, as `time` is taken by reference. Each epoch has 10 satellites
    // with one line each, and only all 10 of them count as arrived.
    const auto hasArrived = [&] {
        return countOf(usync.received(),
                       ' ' + std::to_string(static_cast<int>(time.gpssec())) + ".") == 10;
    };
    // Each round sends one new epoch and gives it half a second to come through. An epoch is not
    // sent again, since a live stream takes each only once.
    ASSERT_TRUE(waitUntil([&] {
        time = time + 1;
        receiver.send(station.epoch(time));
        return waitUntil(hasArrived, std::chrono::milliseconds(500));
    }));
    // The refusals come in their own time, so the program must not be interrupted before both are
    // in the log.
    ASSERT_TRUE(waitUntil([&] {
        const std::string log = dir.read("log_*");
        // The second entry of the mountpoint, whose password is wrong, has an id of its own.
        return countOf(log, "SIMU0_2: Wrong caster response: the account was refused (401): "
                            "\"HTTP/1.0 401 Unauthorized\"\n") > 0 &&
               countOf(log, "NOSUCH: Wrong caster response: the caster has no such mountpoint "
                            "and sent its source table: \"SOURCETABLE 200 OK\"\n") > 0;
    })) << dir.read("log_*");

    const t_processResult result = rux.interrupt();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Program Interrupted by Ctrl-C\n");
    // Each output has every observation that came through.
    const int epochs = epochsIn(dir);
    EXPECT_GE(epochs, 1);
    // How many epochs got through depends on the timing, so the RINEX file gives the number, and
    // the three others must have 10 lines for each of its epochs.
    EXPECT_EQ(countOf(dir.read("feed"), "SIMU0"), 10 * epochs);
    EXPECT_EQ(countOf(sync.received(), "SIMU0"), 10 * epochs);
    EXPECT_EQ(countOf(usync.received(), "SIMU0"), 10 * epochs);
    // Neither the right password nor the wrong one may be written to the log.
    EXPECT_THAT(dir.read("log_*"), Not(testing::AnyOf(HasSubstr("secret"), HasSubstr("mistaken"))));
}

namespace {

/// A live run, with or without the window, that reads a plain port and holds its epochs: the feed
/// for `waitTime`, and the RINEX file each until the next begins.
struct t_heldEpochs {
    static constexpr int kEpochs = 11;

    QString entry() const { return source.url("SIMU0") + " RTCM_3 0 0 no N"; }

    /// `more` adds keys, or replaces those given before.
    t_keys keys(const t_keys& more = {}) const {
        // The 30 s are longer than a test needs between sending and signalling, so the feed is
        // complete only if the end of the run writes out what was held.
        t_keys keys = rinexKeys(
            dir, {{"mountPoints", entry()}, {"outFile", dir.path("feed")}, {"waitTime", "30"}});
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    }

    /// Sends every epoch, and waits until all of them have come.
    void send() const {
        // Bytes sent before the program has connected would reach nobody. If an ASSERT fails here
        // it leaves only this function, and the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return source.openConnections() == 1; }));
        const ruxTime now = currentGPSTime();
        source.send(t_simulator({.systems = "G"})
                        .stream(ruxTime(now.gpsw(), static_cast<int>(now.gpssec())), kEpochs));
        // One less than was sent: the last epoch is held until another begins, and none does.
        ASSERT_TRUE(waitUntil([&] { return epochsIn(dir) == kEpochs - 1; }));
    }

    /// That the run has ended in order, on the signal that `text` names.
    void expectOrderlyEnd(const t_processResult& result, const std::string& text) const {
        EXPECT_EQ(result.status, 0) << result.err;
        // Now all 11, so the end of the run has written the epoch that was held back.
        EXPECT_EQ(epochsIn(dir), kEpochs);
        EXPECT_EQ(countOf(dir.read("feed"), "\n\n"), kEpochs);
        EXPECT_EQ(countOf(dir.read("SIMU*O"), "END OF FILE"), 1);
        EXPECT_EQ(countOf(dir.read("log_*"), ' ' + text + '\n'), 1) << dir.read("log_*");
    }

    const t_tempDir dir;
    // Mutable, since send() is const and yet sends through it. Its handler gives no answer, as a
    // plain port has none.
    mutable t_scriptedCaster source{[](t_casterConnection& /*client*/) {}};
};

} // namespace

TEST(Live, EndsInOrderOnCtrlCSigtermAndSighup) {
    const std::pair<int, std::string> cases[] = {{SIGINT, "Program Interrupted by Ctrl-C"},
                                                 {SIGTERM, "Program ended by SIGTERM"},
                                                 {SIGHUP, "Program ended by SIGHUP"}};
    for (const auto& [signal, text] : cases) {
        SCOPED_TRACE(text);
        // Each signal gets a folder and a source of its own, so that the counts in
        // expectOrderlyEnd() are those of one run.
        const t_heldEpochs run;
        t_process rux(ruxProgram(), ruxArguments(run.dir, run.keys()));
        run.send();
        rux.sendSignal(signal);
        const t_processResult result = rux.wait();
        run.expectOrderlyEnd(result, text);
        EXPECT_EQ(result.out, text + '\n');
    }
}

namespace {

/// A FIFO that is full before the program comes to it, and whose reader takes nothing, as a pipe
/// into a program that has stopped reading.
class t_fullPipe {
public:
    explicit t_fullPipe(const QString& path) {
        EXPECT_EQ(::mkfifo(qPrintable(path), 0600), 0);
        // The reader comes first and without blocking: a blocking open would wait for a writer,
        // and a writer opened with O_NONBLOCK fails while there is no reader.
        _reader = ::open(qPrintable(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writer = ::open(qPrintable(path), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(writer, 0);
        const std::string page(4096, 'x');
        // Whole pages go in until none fits, then single bytes fill what is left. Pages alone
        // might leave room for a short line, which the program could then still write.
        for (const std::size_t size : {page.size(), std::size_t(1)}) {
            while (::write(writer, page.data(), size) > 0) {
            }
        }
        ::close(writer);
    }
    // The reading end is held open until here. Were it closed earlier, the program's writes would
    // fail at once instead of finding a full pipe.
    ~t_fullPipe() { ::close(_reader); }
    t_fullPipe(const t_fullPipe&) = delete;
    t_fullPipe& operator=(const t_fullPipe&) = delete;

private:
    int _reader = -1;
};

} // namespace

TEST(Live, AFullPipeOnStandardErrorHoldsNothing) {
    // The streams' two seconds and the half second of each output that takes nothing, with room.
    constexpr auto kEndLimit = std::chrono::seconds(10);
    // A thousand streams that can't connect give the program plenty to report while nobody reads
    // it.
    QStringList refused;
    for (int i = 0; i < 1000; ++i) {
        refused << QString("//127.0.0.1/R%1 RTCM_3 50 8 no N").arg(i);
    }
    // Without a log the refusals go to standard error; with one, what the end says of the feed
    // that shares the pipe does.
    for (const bool feedInThePipe : {false, true}) {
        SCOPED_TRACE(feedInThePipe ? "2>&1 with the feed on /dev/stdout" : "2> pipe");
        const t_heldEpochs run;
        const t_fullPipe pipe(run.dir.path("pipe"));
        // The list replaces the one from keys(), so the working entry has to be in it again, in
        // front of the others.
        t_keys keys = run.keys({{"mountPoints", run.entry() + ", " + refused.join(", ")}});
        keys.emplace_back(feedInThePipe ? std::pair<QString, QString>("outFile", "/dev/stdout")
                                        : std::pair<QString, QString>("logFile", ""));
        // The last argument names the files for standard output and standard error. An empty name
        // leaves that one as it is.
        t_process rux(ruxProgram(), ruxArguments(run.dir, keys), {},
                      {feedInThePipe ? run.dir.path("pipe") : QString(), run.dir.path("pipe")});
        run.send();
        // Taken just before the signal, so that only the time for ending is measured.
        const auto signalled = std::chrono::steady_clock::now();
        rux.sendSignal(SIGTERM);
        const t_processResult result = rux.wait();
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, kEndLimit);
        // expectOrderlyEnd() does not fit here: one of the cases has no log, and the other has no
        // feed file.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(epochsIn(run.dir), t_heldEpochs::kEpochs);
        EXPECT_EQ(countOf(run.dir.read("SIMU*O"), "END OF FILE"), 1);
        // Only this case has a log, and there the program has to say for both outputs that
        // something was lost.
        if (feedInThePipe) {
            const std::string log = run.dir.read("log_*");
            EXPECT_EQ(countOf(log, "/dev/stdout: its reader took no more, so its last "), 1) << log;
            EXPECT_EQ(countOf(log, " standard error: its reader took no more, so "), 1) << log;
        }
    }
}

TEST(Replay, WhoseStandardErrorLostLinesFails) {
    // Its solutions go only there, and a reader that takes none of them has not got them.
    const t_tempDir dir;
    const t_fullPipe pipe(dir.path("pipe"));
    t_process rux(ruxProgram(), exampleWithoutFiles(), {}, {{}, dir.path("pipe")});
    EXPECT_EQ(rux.wait().status, 1);
}

TEST(Live, ASignalIgnoredAtTheStartStaysIgnored) {
    const t_heldEpochs run;
    // As a run started with nohup, which a closed terminal or ssh session must not end.
    t_process rux("nohup", QStringList(ruxProgram()) << ruxArguments(run.dir, run.keys()));
    // Returns only after epochs have been written, so by then nohup has become the program and the
    // signals below reach it.
    run.send();
    rux.sendSignal(SIGHUP);
    // A run that took it would have ended by now, and named it rather than the next.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    rux.sendSignal(SIGTERM);
    const t_processResult result = rux.wait();
    // The log must name SIGTERM, the second signal; had SIGHUP been taken, its name would stand
    // there.
    run.expectOrderlyEnd(result, "Program ended by SIGTERM");
    EXPECT_EQ(result.out, "Program ended by SIGTERM\n");
}

TEST(Live, ASignalClosesTheWindowAsQuitDoesWithoutAskingToSave) {
    const t_heldEpochs run;
    // Here the keys go into the configuration file instead of the command line. Nobody can press a
    // button, and run.send() waits for a connection, so the window has to start the streams by
    // itself.
    std::string conf = "autoStart=2\n";
    for (const auto& [key, value] : run.keys()) {
        conf += key.toStdString() + '=' + value.toStdString() + '\n';
    }
    const QString confFile = run.dir.write("rux.conf", conf);
    // Qt's offscreen platform draws the window without a display, so the test also runs where
    // there is none.
    t_process rux(ruxProgram(), {"-platform", "offscreen", "--conf", confFile}, {"DISPLAY="});
    run.send();
    rux.sendSignal(SIGHUP);
    run.expectOrderlyEnd(rux.wait(), "Program ended by SIGHUP");
    // Equal to the byte, so closing the window has not saved anything.
    EXPECT_EQ(run.dir.read("rux.conf"), conf);
}

TEST(Live, ManyStreamsStartWithoutAWarningFromQt) {
    // Qt warned when two stream threads connected for the first time at the same moment. Each run
    // has one such moment only.
    constexpr int kRuns = 6;
    constexpr int kStreams = 32;
    const t_scriptedCaster caster;
    QStringList entries;
    for (int i = 0; i < kStreams; ++i) {
        entries << caster.url("M" + QString::number(i)) + " RTCM_3 50 8 no N";
    }
    for (int run = 0; run < kRuns; ++run) {
        const t_tempDir dir;
        dir.write("rux.conf", ("mountPoints=" + entries.join(',')).toStdString());
        // The caster stays for all runs and counts every connection, so each run is measured from
        // the count before it.
        const int before = caster.connections();
        t_process rux(ruxProgram(), ruxArguments(dir));
        ASSERT_TRUE(waitUntil([&] { return caster.connections() - before == kStreams; }));
        const t_processResult result = rux.interrupt();
        EXPECT_EQ(result.status, 0) << result.err;
        // Part of the text of Qt's warning. A run that gives it has still worked, so the status
        // alone would not show it.
        EXPECT_THAT(result.err, Not(HasSubstr("already registered"))) << "run " << run;
    }
}

TEST(Live, WithoutALogFileSaysOnStandardErrorWhyAnOldCaptureWritesNothing) {
    const t_tempDir dir;
    const int usyncPort = freePort();
    // A plain port, as a capture is played through one.
    t_scriptedCaster capture([](t_casterConnection& /*client*/) {});
    t_process rux(ruxProgram(),
                  ruxArguments(dir, {{"mountPoints", capture.url("CAPT") + " RTCM_3 0 0 no N"},
                                     {"outUPort", QString::number(usyncPort)}}));
    t_portClient usync(usyncPort);
    ASSERT_TRUE(waitUntil([&] { return capture.openConnections() == 1; }));

    // One recent epoch behind the old ones shows when they have been dealt with.
    const t_simulator station({.systems = "G"});
    const ruxTime now = currentGPSTime();
    // 30 old epochs with 10 satellites each are 300 records. The first is reported at once and the
    // other 299 are counted for a later report.
    capture.send(station.stream(kStart, 30) + station.epoch(now));
    ASSERT_TRUE(waitUntil([&] { return countOf(usync.received(), "CAPT ") > 0; }));
    capture.restart();

    const t_processResult result = rux.interrupt();
    EXPECT_EQ(result.status, 0);
    // The line break right behind the text keeps this from matching the second report, which goes
    // on with a number.
    EXPECT_EQ(countOf(result.err, " CAPT: Wrong observation epoch(s)\n"), 1) << result.err;
    EXPECT_EQ(countOf(result.err, " CAPT: Wrong observation epoch(s), 299 records skipped since "
                                  "the last report\n"),
              1)
        << result.err;
    EXPECT_THAT(result.err, Not(HasSubstr("Data timeout")));
}

TEST(Live, NamesTheFilesOfStreamsOfOneMountpointByTheirIdsWhoeverSendsFirst) {
    // One mountpoint on three broadcasters, whose streams run as ABC, ABC_2 and ABC_3. Each has a
    // receiver of its own system.
    const t_tempDir dir;
    const std::string systems[] = {"G", "R", "E"};
    const std::string ids[] = {"ABC", "ABC_2", "ABC_3"};
    std::vector<std::unique_ptr<t_scriptedCaster>> casters;
    QStringList entries;
    for (int i = 0; i < 3; ++i) {
        casters.push_back(
            std::make_unique<t_scriptedCaster>([](t_casterConnection& /*client*/) {}));
        entries << casters.back()->url("ABC") + " RTCM_3 0 0 no N";
    }
    dir.write("rux.conf", ("mountPoints=" + entries.join(',')).toStdString());
    // With rnxAppend the second run continues the files of the first, which works only if each
    // stream finds its own name again.
    const t_keys keys = rinexKeys(dir, {{"rnxAppend", "2"}});

    const ruxTime now = currentGPSTime();
    const ruxTime start(now.gpsw(), static_cast<int>(now.gpssec()));
    QStringList names[2];
    for (int run = 0; run < 2; ++run) {
        t_process rux(ruxProgram(), ruxArguments(dir, keys));
        for (const auto& caster : casters) {
            ASSERT_TRUE(waitUntil([&] { return caster->openConnections() == 1; }));
        }
        // Each run, another broadcaster sends first, and its stream opens its file first.
        for (const int i : run == 0 ? std::vector{2, 1, 0} : std::vector{0, 1, 2}) {
            // Three epochs are sent and two awaited, because the last stays held until the run
            // ends. Waiting here also makes sure that this stream has opened its file before the
            // next one sends.
            const int before = epochsIn(dir);
            // The second run is 10 s later than the first, so its epochs come after those in the
            // file and are added.
            casters[i]->send(t_simulator({.systems = systems[i]}).stream(start + 10 * run, 3));
            ASSERT_TRUE(waitUntil([&] { return epochsIn(dir) >= before + 2; })) << ids[i];
        }
        const t_processResult result = rux.interrupt();
        EXPECT_EQ(result.status, 0) << result.err;
        names[run] = dir.names("*.??O");
    }
    // The order of sending was turned round between the runs, so equal names show that it has no
    // influence on them.
    EXPECT_EQ(names[0], names[1]);
    ASSERT_EQ(names[1].size(), 3) << names[1].join(' ').toStdString();
    for (const QString& name : names[1]) {
        const std::string text = dir.read(name);
        int station = -1;
        for (int i = 0; i < 3; ++i) {
            // Finds out from the marker name which stream wrote the file. The value stays at -1 if
            // none of the ids is in it, which the ASSERT below catches before it is used as an
            // index.
            station = countOf(text, rnxLine(ids[i], "MARKER NAME")) == 1 ? i : station;
        }
        ASSERT_GE(station, 0) << name.toStdString();
        EXPECT_EQ(countOf(text, "MARKER NAME"), 1) << name.toStdString();
        // Three epochs from each of the two runs.
        EXPECT_EQ(countOf(text, "\n> 2"), 6) << name.toStdString();
        // Every satellite of every epoch is of the station's receiver.
        const std::string epochs = text.substr(text.find("END OF HEADER"));
        for (const char system : std::string("GRECJS")) {
            // Both ways at once: the station's own system must be there, and each of the other
            // five must not.
            EXPECT_EQ(epochs.find('\n' + std::string(1, system)) != std::string::npos,
                      std::string(1, system) == systems[station])
                << name.toStdString() << ' ' << system;
        }
    }
}
