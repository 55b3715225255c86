// How a batch job ends on a signal, and a run whose reader of standard output goes away.

#include "output/rnxobsfile.h"
#include "tests/support/apptest.h"
#include "tests/support/process.h"
#include "tests/support/rinextext.h"
#include "tests/support/simulator.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// An observation file that never ends, behind a named pipe. The job reads the header once alone,
/// and then the whole file: the second reading only starts once `marker` is in the log, and, if
/// the epochs are held, once they are let go.
class t_endlessObsFile {
public:
    t_endlessObsFile(const t_tempDir& dir, std::string marker, bool held)
        : _path(dir.path("endless.obs")), _log(dir.path("log")), _marker(std::move(marker)),
          _held(held) {
        EXPECT_EQ(::mkfifo(_path.toLocal8Bit().constData(), 0600), 0);
        _writer = std::thread([this] { feed(); });
    }

    ~t_endlessObsFile() {
        _stop = true;
        _writer.join();
    }

    const QString& path() const { return _path; }
    void letGo() { _held = false; }
    /// Enough that the reader is well into the epochs, whatever the pipe holds.
    bool isReadDeep() const { return _epochs >= kEpochsAhead; }
    int epochsWritten() const { return _epochs; }

private:
    static constexpr int kEpochsAhead = 3000;
    static constexpr int kMaxEpochs = 2'000'000; ///< so that a job that never stops ends the test
    static constexpr std::chrono::milliseconds kPollInterval{10};

    void feed() {
        // The write then fails with EPIPE once the reader has gone.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        const std::string header = rnxHeader(3.04, {"G    2 C1C L1C"}, 1.0);
        if (const int first = openForWriting(); first >= 0) {
            writeAll(first, header);
            ::close(first);
        }
        while (_held || readFile(_log).find(_marker) == std::string::npos) {
            if (_stop) {
                return;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        const int second = openForWriting();
        if (second < 0 || !writeAll(second, header)) {
            return;
        }
        std::vector<t_rnxSat> satellites;
        for (int prn = 1; prn <= 12; ++prn) {
            satellites.push_back({{'G', prn}, {{2e7 + prn}, {1e8 + prn}}});
        }
        while (!_stop && _epochs < kMaxEpochs &&
               writeAll(second, rnxEpochText(3.0, _epochs, satellites))) {
            ++_epochs;
        }
        ::close(second);
    }

    /// Blocking, once there is a reader; -1 when the test ends first.
    int openForWriting() const {
        int descriptor = -1;
        // Without a reader, the opening fails with ENXIO.
        while ((descriptor = ::open(_path.toLocal8Bit().constData(),
                                    O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (_stop) {
                return -1;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return descriptor;
    }

    static bool writeAll(int descriptor, std::string_view text) {
        while (!text.empty()) {
            const ssize_t count = ::write(descriptor, text.data(), text.size());
            if (count < 0) {
                return false;
            }
            text.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    }

    const QString _path;
    const QString _log;
    const std::string _marker;
    std::atomic<bool> _held;
    std::atomic<bool> _stop = false;
    std::atomic<int> _epochs = 0;
    std::thread _writer;
};

} // namespace

TEST(Batch, EndsInOrderOnASignalAndSaysItsWorkIsNotDone) {
    struct t_case {
        const char* action;
        const char* marker; ///< in the log before the epochs are read
        bool epochsFirst;   ///< or the signal before any epoch
    };
    for (const auto& [action, marker, epochsFirst] :
         {t_case{"Edit/Concatenate", "Processing File: ", true},
          t_case{"Edit/Concatenate", "Processing File: ", false},
          t_case{"Analyze", "Analyze File\n", true}}) {
        SCOPED_TRACE(std::string(action) + (epochsFirst ? "" : ", before any epoch"));
        const t_tempDir dir;
        const QString output = dir.path("out.obs");
        t_endlessObsFile input(dir, marker, !epochsFirst);
        t_process rux(ruxProgram(), ruxArguments(dir, {{"reqcAction", action},
                                                       {"reqcRnxVersion", "3"},
                                                       {"reqcObsFile", input.path()},
                                                       {"reqcOutObsFile", output},
                                                       {"reqcOutLogFile", dir.path("log")},
                                                       {"logFile", dir.path("runlog")}}));
        const auto hasSaid = [&](const QString& files, const std::string& text) {
            return waitUntil([&] { return countOf(dir.read(files), text) > 0; });
        };
        if (epochsFirst) {
            ASSERT_TRUE(waitUntil([&] { return input.isReadDeep(); }));
        } else {
            ASSERT_TRUE(hasSaid("log", marker));
        }
        rux.sendSignal(SIGTERM);
        if (!epochsFirst) {
            // Once that is said, the job has been asked to stop.
            ASSERT_TRUE(hasSaid("runlog*", "Program ended by SIGTERM"));
            input.letGo();
        }
        rux.sendSignal(SIGTERM); // changes nothing
        const t_processResult result = rux.wait();

        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(countOf(result.err, "Program ended by SIGTERM before the work was done\n"), 1)
            << result.err;
        EXPECT_EQ(countOf(result.err, "Nothing is written"), 0) << result.err;
        EXPECT_EQ(countOf(dir.read("runlog*"), " Program ended by SIGTERM\n"), 1);
        const std::string log = dir.read("log");
        if (std::string(action) == "Analyze") {
            EXPECT_EQ(countOf(log, "endless.obs was interrupted before its end\n"), 1) << log;
            EXPECT_EQ(countOf(log, "\nEnd time:        2024-03-01 00:"), 1) << log;
            continue;
        }
        if (!epochsFirst) {
            continue;
        }
        // The epochs before the signal, each whole and once.
        t_rnxObsFile written(output);
        int count = 0;
        while (const t_rnxEpo* epoch = written.nextEpoch()) {
            ASSERT_EQ(epoch->tt, rnxTime(count)) << count;
            ASSERT_EQ(epoch->rnxSat.size(), 12U);
            ++count;
        }
        EXPECT_FALSE(written.wasCutShort());
        EXPECT_GT(count, 0);
        EXPECT_LT(count, input.epochsWritten());
    }
}

TEST(Batch, EndsOnASignalWhileItsInputFromAFifoIsSilent) {
    for (const bool writerCame : {false, true}) {
        SCOPED_TRACE(writerCame ? "a writer that says nothing" : "no writer");
        const t_tempDir dir;
        const QString input = dir.path("silent.obs");
        ASSERT_EQ(::mkfifo(input.toLocal8Bit().constData(), 0600), 0);
        // Opened for reading too, so that the opening does not wait.
        const int writer = writerCame ? ::open(input.toLocal8Bit().constData(), O_RDWR) : -1;
        t_process rux(ruxProgram(), ruxArguments(dir, {{"reqcAction", "Edit/Concatenate"},
                                                       {"reqcObsFile", input},
                                                       {"reqcOutObsFile", dir.path("out.obs")},
                                                       {"reqcOutLogFile", dir.path("log")}}));
        // The header of the report is written before the input is read.
        ASSERT_TRUE(waitUntil([&] { return countOf(dir.read("log"), "Output Obs File") > 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rux.sendSignal(SIGINT);
        const auto start = std::chrono::steady_clock::now();
        const t_processResult result = rux.wait();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(countOf(result.err, "Program Interrupted by Ctrl-C before the work was done\n"),
                  1)
            << result.err;
        if (writer >= 0) {
            ::close(writer);
        }
    }
}

TEST(Replay, WhoseReaderOfStandardOutputGoesAwayEndsInOrderAndFails) {
    const t_tempDir dir;
    constexpr int kEpochs = 600; // far more than a pipe holds
    const QString raw =
        dir.write("raw", t_simulator().rawFile("SIMU0", ruxTime("2024-08-18T10:00:00"), kEpochs));
    QStringList arguments = ruxArguments(
        dir,
        {{"rnxPath", dir.path()}, {"rnxV3", "2"}, {"rnxSkel", ""}, {"outFile", "/dev/stdout"}});
    arguments << "--file" << raw;
    const t_processResult result = runProcess(
        "/bin/bash", QStringList{"-c", R"("$0" "$@" | head -1 >/dev/null; exit "${PIPESTATUS[0]}")",
                                 ruxProgram()} +
                         arguments);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(countOf(result.err, "Cannot write /dev/stdout: Broken pipe\n"), 1) << result.err;
    const std::string rinex = dir.read("SIMU*O");
    EXPECT_EQ(countOf(rinex, "\n> 2"), kEpochs);
    EXPECT_EQ(countOf(rinex, "END OF FILE"), 1);
}
