/*
 * Tests t_lineOutput on a pipe that is read only when the test does so, and on a plain file. The
 * fixture collects what the reporter is told, so a test can compare it with what comes out of the
 * pipe. Together they check that a full pipe does not hold up the writer, that dropped lines are
 * counted exactly, and that output resumes once there is room.
 */
#include "support/numbertext.h"
#include "support/standarderror.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using testing::ElementsAre;

namespace {

/// A pipe whose reader takes nothing unless the test reads.
struct t_pipe {
    // The reading end does not block, so read() returns once the pipe is empty although the
    // writing end is still open.
    t_pipe() {
        EXPECT_EQ(::pipe(ends), 0);
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    }
    ~t_pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    // A copy would close the same descriptors twice.
    t_pipe(const t_pipe&) = delete;
    t_pipe& operator=(const t_pipe&) = delete;

    /// All that it holds now.
    std::string read() const {
        std::string text;
        char buffer[4096];
        for (ssize_t count = 0; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, count);
        }
        return text;
    }

    int ends[2] = {-1, -1};
};

class LineOutput : public testing::Test {
protected:
    // Declared before the output, so that it is destroyed after it and the descriptor outlives its
    // user.
    t_pipe pipe;
    std::vector<std::string> reports;
    t_lineOutput output{pipe.ends[1], "err"};

    void SetUp() override {
        output.setReporter([this](const std::string& text) { reports.push_back(text); });
    }
};

} // namespace

TEST_F(LineOutput, NeverWaitsForItsReaderAndSaysWhereAndHowManyLinesItDropped) {
    constexpr int kLines = 20'000; // of 100 bytes: more than the pipe and the backlog hold
    // 99 digits and a line feed, so all lines together make 2,000,000 bytes.
    const auto line = [](int number) { return formatText("%099d\n", number); };
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int number = 0; number < kLines; ++number) {
            output.write(line(number));
        }
        done = true;
    });
    // Allows five seconds at most, so that a blocked writer fails the test instead of hanging it.
    for (int tenth = 0; tenth < 50 && !done; ++tenth) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(done) << "the writer waits for the reader";
    std::string received;
    while (!done) { // lets it go on, so that the test can
        received += pipe.read();
    }
    writer.join();

    // Once the reader takes again, it gets what waited, then the count.
    for (int round = 0; round < 1000 && !received.ends_with("dropped\n"); ++round) {
        output.serve();
        received += pipe.read();
    }
    output.write("after\n");
    received += pipe.read();

    const std::vector<std::string> lines = splitLines(received);
    ASSERT_GE(lines.size(), 3U);
    // All but the count and "after" must be the first lines written, in order and without a gap.
    const int taken = static_cast<int>(lines.size()) - 2;
    std::string expected;
    for (int number = 0; number < taken; ++number) {
        expected += line(number);
    }
    const std::string count = "err: its reader took no more, so " + std::to_string(kLines - taken) +
                              " lines were dropped";
    EXPECT_EQ(received, expected + count + "\nafter\n");
    output.serve();
    EXPECT_THAT(reports, ElementsAre("err: its reader takes no more, so lines are dropped", count));
    EXPECT_TRUE(output.lostLines());
}

TEST_F(LineOutput, GivesUpAtTheEndOnAReaderThatTakesNothingAndSaysHowManyLinesWereLost) {
    ::fcntl(pipe.ends[1], F_SETFL, O_NONBLOCK);
    const std::string page(4096, 'x');
    // Fills the pipe until a write fails; without O_NONBLOCK, the last write would wait forever.
    while (::write(pipe.ends[1], page.data(), page.size()) > 0) {
    }
    output.write("one\ntwo\n");
    output.write("three\n");
    const auto start = std::chrono::steady_clock::now();
    output.finish();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Lines count, not calls: two writes held three lines.
    EXPECT_THAT(reports, ElementsAre("err: its reader took no more, so 3 lines were dropped"));

    // What comes later is counted anew, and goes out once the reader takes again.
    output.write("later\n");
    // Takes out the filling, so that finish() finds room for the new line.
    while (pipe.read().size() > 0) {
    }
    output.finish();
    EXPECT_EQ(pipe.read(), "later\n");
    // Nothing was lost this time, so no second report may come.
    EXPECT_EQ(reports.size(), 1U);
}

TEST(LineOutputToAFile, WritesEachLineAtOnce) {
    const t_tempDir dir;
    const QString path = dir.write("err", "");
    const int descriptor = ::open(qPrintable(path), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    t_lineOutput output(descriptor, "err");
    output.write("first\n");
    // Read back before the next write, so a line held in a buffer would show up as missing.
    EXPECT_EQ(readFile(path), "first\n");
    output.write("second\n");
    EXPECT_EQ(readFile(path), "first\nsecond\n");
    EXPECT_FALSE(output.lostLines());
    ::close(descriptor);
}
