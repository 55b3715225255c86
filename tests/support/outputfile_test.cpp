/*
 * Tests the output file against real files, links, pipes and FIFOs, with the system's own limits
 * and locks standing in for full disks and other processes. The fixture gives each test a folder,
 * an output and the list of what that output reported, and most tests check both the content left
 * on disk and the exact reports. Where an output might block, the work runs on a second thread, so
 * that a failure ends the test instead of hanging it. The order tests use small text records with
 * a parser of their own.
 */
#include "support/outputfile.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

#include <atomic>
#include <charconv>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Lets no file of this process grow beyond a size, like a disk that fills up.
class t_fileSizeLimit {
public:
    explicit t_fileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write crosses the limit. Ignored, it lets
        // the write fail with EFBIG, which the tests see as "File too large".
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_before);
        // Only the soft limit is lowered. An ordinary process may not raise its hard limit again,
        // so the destructor could not restore that one.
        const rlimit limit = {bytes, _before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~t_fileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &_before); }

private:
    rlimit _before = {};
};

/// Whether `action` ends by itself within a few seconds. If it does not, `release` is to end what
/// it waits for, so that the test can go on.
bool endsWithoutWaiting(const std::function<void()>& action, const std::function<void()>& release) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        action();
        done = true;
    });
    // Waits for at most 50 * 100 ms = 5 s, and less when the action is done earlier.
    for (int tenth = 0; tenth < 50 && !done; ++tenth) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Noted before the first release, since afterwards `done` no longer tells whether the action
    // needed help.
    const bool alone = done;
    while (!done) {
        // Repeated, because an action may block again after it has been helped once.
        release();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    return alone;
}

/// All that a pipe holds now.
std::string readAvailable(int descriptor) {
    std::string text;
    char buffer[4096];
    // Ends at an error, such as EAGAIN from an empty non-blocking descriptor, or at the end of the
    // data. On a blocking descriptor it therefore returns only once the last writer has closed.
    for (ssize_t count = 0; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, count);
    }
    return text;
}

class OutputFile : public testing::Test {
protected:
    using enum t_outputFile::e_mode;

    t_tempDir dir;
    // Declared before `file` and so destroyed after it: whatever the output reports while it is
    // destroyed still finds the vector. The folder outlives both in the same way.
    std::vector<std::string> reports;
    t_outputFile file{[this](const std::string& text) { reports.push_back(text); }};
};

} // namespace

TEST_F(OutputFile, AppendsOrTruncates) {
    // Appending to a file without content is no continuation, so a writer can tell from
    // isContinued() that it starts a new file.
    ASSERT_TRUE(file.open(dir.write("empty", ""), append));
    EXPECT_FALSE(file.isContinued());

    for (const auto& [mode, expected] : {std::pair(append, "old new"), {truncate, "new"}}) {
        ASSERT_TRUE(file.open(dir.write("file", "old "), mode));
        EXPECT_EQ(file.isContinued(), mode == append);
        file.write("new");
        EXPECT_TRUE(file.close());
        EXPECT_EQ(dir.read("file"), expected);
    }
}

/// Records "12 a\n": a time and a name. A line of other words, such as a header, has no key.
std::optional<t_recordKey> keyOfLine(std::string_view line) {
    const std::size_t space = line.find(' ');
    std::int64_t time = 0;
    // The number must fill all of the text before the space. In "# head\n" the parser stops at
    // once, at the '#', so the line has no key.
    if (space == std::string_view::npos ||
        std::from_chars(line.data(), line.data() + space, time).ptr != line.data() + space) {
        return std::nullopt;
    }
    // "12 a\n" gives the time 12 and the name "a". Without a line feed find() gives npos, the
    // length becomes huge, and substr() cuts it at the end of the line; the scan in lineOrder()
    // relies on this.
    return t_recordKey{time, std::string(line.substr(space + 1, line.find('\n') - space - 1))};
}

// Bundles the rule with the functions it needs: one for the key of a record to be written, one for
// all the keys in text that a file already holds, one that names a key in a notice, and one that
// takes the notices. `notices` is held by reference and must live as long as the order is in use.
t_recordOrder lineOrder(t_recordOrder::e_rule rule, std::vector<std::string>& notices) {
    return {rule,
            keyOfLine,
            [](std::string_view text) {
                std::vector<t_recordKey> keys;
                for (std::size_t start = 0; start < text.size();) {
                    const std::size_t end = text.find('\n', start);
                    // Lines without a key add nothing, so there may be fewer keys than lines.
                    if (const std::optional<t_recordKey> key =
                            keyOfLine(text.substr(start, end - start))) {
                        keys.push_back(*key);
                    }
                    start = end + 1;
                }
                return keys;
            },
            "T",
            "line",
            [](const t_recordKey& key) { return std::to_string(key.time) + ' ' + key.name; },
            [&notices](const std::string& text) { notices.push_back(text); }};
}

TEST_F(OutputFile, KeepsTheOrderOfItsWriterAlsoInAFileThatItContinues) {
    using enum t_recordOrder::e_rule;
    struct t_case {
        t_recordOrder::e_rule rule;
        std::vector<const char*> firstRun, secondRun;
        const char* expected;
        const char* skipped;
    };
    // With `forward`, "1 c" comes after time 2 and is dropped, while "2 b" in the second run has
    // the time of the last record but a new name and goes in. With `once`, "1 b" may follow "3 a",
    // as only the repeats of "1 a" and "2 a" are dropped.
    const t_case cases[] = {
        // Records of one time go in once each, and none goes back; a header has no key.
        {forward,
         {"# head\n", "1 a\n", "1 b\n", "2 a\n", "1 c\n", "2 a\n"},
         {"# head\n", "1 a\n", "2 a\n", "2 b\n", "3 a\n", "2 c\n"},
         "# head\n1 a\n1 b\n2 a\n# head\n2 b\n3 a\n",
         "T: line 1 c not later than the last of "},
        // Any time, but each once: the whole file is read, not only its tail.
        {once,
         {"2 a\n", "1 a\n", "2 a\n"},
         {"1 a\n", "3 a\n", "2 a\n", "1 b\n"},
         "2 a\n1 a\n3 a\n1 b\n",
         "T: line 2 a already in "},
    };
    for (const t_case& test : cases) {
        std::vector<std::string> notices;
        t_outputFile writer(nullptr);
        writer.keepOrder(lineOrder(test.rule, notices));
        const QString path = dir.path("ordered");
        for (const auto* run : {&test.firstRun, &test.secondRun}) {
            // The second run opens the same path to append, so the output has to learn the order
            // from the file's content and not from what it wrote before.
            ASSERT_TRUE(writer.open(path, run == &test.firstRun ? truncate : append));
            for (const char* record : *run) {
                writer.write(record);
            }
            EXPECT_TRUE(writer.close());
        }
        EXPECT_EQ(dir.read("ordered"), test.expected);
        EXPECT_THAT(notices, testing::Contains(test.skipped + path.toStdString() + ", skipped"));
        // The rest of the count when the file is closed.
        EXPECT_THAT(notices.back(), HasSubstr("line(s) "));
        EXPECT_THAT(notices.back(), HasSubstr(" the file, "));
    }

    // A record that a kill has torn, of whole lines here, counts not as held once it is cut off.
    std::vector<std::string> notices;
    file.keepOrder(lineOrder(once, notices));
    ASSERT_TRUE(file.open(dir.write("torn", "1 a\n2 a\n3 a\n"), append));
    // What the trimming cuts off must be written again and what it leaves must not be doubled, so
    // writing all three records brings back the same file.
    file.trimTail([](std::string_view) { return 4; });
    for (const char* record : {"1 a\n", "2 a\n", "3 a\n"}) {
        file.write(record);
    }
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir.read("torn"), "1 a\n2 a\n3 a\n");
}

TEST_F(OutputFile, ReportsAFileThatCannotBeOpenedOnce) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(file.open(dir.path("absent/file"), truncate));
        // With no file open, a write fails quietly: the report of the failed opening has already
        // told the reason.
        EXPECT_FALSE(file.writeNow("lost"));
    }
    EXPECT_THAT(reports, ElementsAre(HasSubstr("absent/file: No such file or directory")));
}

TEST_F(OutputFile, ReportsAFileAgainOnlyWhenItHasBeenWrittenSinceItFailed) {
    const QString a = dir.path("absent/a");
    EXPECT_FALSE(file.open(a, truncate));
    EXPECT_FALSE(file.open(dir.path("absent/b"), truncate));
    // Another file has failed in between, yet this one is not reported again: the failures are
    // remembered by path, not just the last one.
    EXPECT_FALSE(file.open(a, truncate));

    ASSERT_TRUE(QDir(dir.path()).mkdir("absent"));
    ASSERT_TRUE(file.open(a, truncate));
    EXPECT_TRUE(file.writeNow("a"));
    {
        // The file already holds one byte, so with this limit not even one more fits. The write
        // above has succeeded, and so this failure counts as new.
        const t_fileSizeLimit limit(1);
        EXPECT_FALSE(file.writeNow("lost"));
    }
    EXPECT_THAT(reports, ElementsAre(HasSubstr("absent/a: No such file or directory"),
                                     HasSubstr("absent/b: No such file or directory"),
                                     HasSubstr("absent/a: File too large")));
}

TEST_F(OutputFile, HoldsOnlyWholeRecordsOnAFullDiskAndGoesOnAfterwards) {
    ASSERT_TRUE(file.open(dir.path("file"), truncate));
    {
        // "first\n" takes 6 of the 10 bytes, so only 4 of the 7 of "second\n" could go in. That
        // part must not stay in the file, as a reader would take it for a record.
        const t_fileSizeLimit limit(10);
        file.writeNow("first\n");
        file.writeNow("second\n");
        file.writeNow("third\n");
    }
    EXPECT_EQ(dir.read("file"), "first\n");
    EXPECT_THAT(reports, ElementsAre(HasSubstr("file: File too large")));

    // The first write after the limit is gone also brings the two records held back, in their
    // order and before its own.
    EXPECT_TRUE(file.writeNow("fourth\n"));
    EXPECT_EQ(dir.read("file"), "first\nsecond\nthird\nfourth\n");
}

TEST_F(OutputFile, IsSharedByTheOutputsOfTheRunThatNameIt) {
    const QString path = dir.write("file", "old\n");
    ASSERT_TRUE(QFile::link(path, dir.path("link")));
    // Gives the file a third name, /dev/fd/N, which shares no text with its path. Outputs can only
    // be matched by the file itself, not by comparing names.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    for (const QString& name : {path, dir.path("link"), QString("/dev/fd/%1").arg(descriptor)}) {
        SCOPED_TRACE(name.toStdString());
        dir.write("file", "old\n");
        // The first output has nothing to write, as the positioning of a stream that never comes.
        ASSERT_TRUE(file.open(path, truncate));
        t_outputFile other([&](const std::string& text) { reports.push_back(text); });
        // The second opening asks for truncation too, but both outputs have to write behind each
        // other into one file, whichever name was used.
        ASSERT_TRUE(other.open(name, truncate));
        EXPECT_FALSE(other.isContinued());
        EXPECT_TRUE(other.writeNow("other 1\n"));
        EXPECT_TRUE(file.writeNow("first 1\n"));
        file.close();
        // Still held against other processes while one output has it open.
        const int theirs = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        // flock() locks belong to an opening, not to a process, so a separate open() here meets
        // the same refusal as another process would.
        EXPECT_NE(::flock(theirs, LOCK_EX | LOCK_NB), 0);
        EXPECT_TRUE(other.writeNow("other 2\n"));
        EXPECT_TRUE(other.close());
        // The lock must be gone as soon as the last of the outputs has closed, and not before.
        EXPECT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
        ::close(theirs);
        EXPECT_EQ(dir.read("file"), "other 1\nfirst 1\nother 2\n");
    }
    ::close(descriptor);

    // Outputs in two threads, into a pipe that takes a few kB at a time: each record comes whole.
    int ends[2] = {};
    ASSERT_EQ(::pipe(ends), 0);
    const QString pipe = QString("/dev/fd/%1").arg(ends[1]);
    t_outputFile other([&](const std::string& text) { reports.push_back(text); });
    ASSERT_TRUE(file.open(pipe, truncate));
    // Both outputs hold the pipe before the test closes its own writing end. After that the reader
    // meets the end of the data exactly when both have closed.
    ASSERT_TRUE(other.open(pipe, append));
    ::close(ends[1]);
    std::string received;
    // Has to read while the outputs write: 40 records of 100 kB are far more than a pipe holds,
    // and the writers would wait for room.
    std::thread reader([&received, in = ends[0]] {
        char buffer[4096];
        for (ssize_t count = 0; (count = ::read(in, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, count);
        }
    });
    // Far longer than PIPE_BUF, so the kernel does not keep such a write in one piece, and only
    // the outputs themselves can keep two records from mixing.
    const std::string record = std::string(100'000, 'x') + '\n';
    const auto writeRecords = [&record](t_outputFile& output, char mark) {
        for (int count = 0; count < 20; ++count) {
            output.writeNow(mark + record);
        }
    };
    std::thread writer(writeRecords, std::ref(other), 'o');
    writeRecords(file, 'f');
    writer.join();
    file.close();
    other.close();
    reader.join();
    ::close(ends[0]);
    const std::vector<std::string> lines = splitLines(received);
    EXPECT_EQ(lines.size(), 40U);
    for (const std::string& line : lines) {
        // The mark and 100000 letters make 100001, as many as `record` has with its line feed,
        // which the splitting has removed. A mixed line would be longer or shorter.
        EXPECT_EQ(line.size(), record.size()) << line.substr(0, 20);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(OutputFile, LeavesAFileThatAnotherProcessHeldUntilItsNextFile) {
    // The lock of an opening that this process's outputs know nothing of, as another process's is.
    const QString path = dir.write("file", "theirs 1\n");
    const int theirs = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    // No mode may get round the lock, and all three refusals together give a single report.
    for (const auto mode : {truncate, append, resume}) {
        EXPECT_FALSE(file.open(path, mode));
        file.write("mine\n");
        EXPECT_FALSE(file.close());
    }
    EXPECT_THAT(reports, ElementsAre(HasSubstr("file: another process is writing it")));
    ASSERT_EQ(::write(theirs, "theirs 2\n", 9), 9);
    ::close(theirs);

    // Free now, but what this run would write could come before the other run's last record.
    t_outputFile later([&](const std::string& text) { reports.push_back(text); });
    // The refusal holds for the whole run: an output made only after the lock was released is
    // turned away too, and without a second report.
    for (t_outputFile* output : {&file, &later}) {
        for (const auto mode : {truncate, append, resume}) {
            EXPECT_FALSE(output->open(path, mode));
            EXPECT_FALSE(output->writeNow("mine\n"));
        }
    }
    EXPECT_EQ(dir.read("file"), "theirs 1\ntheirs 2\n");
    EXPECT_EQ(reports.size(), 1U);

    // Only the one path is barred; the same output takes up its work with the next file.
    EXPECT_TRUE(file.open(dir.path("next"), truncate));
    EXPECT_TRUE(file.writeNow("mine\n"));
    EXPECT_EQ(dir.read("next"), "mine\n");
}

TEST_F(OutputFile, ContinuesAFileThatAnotherProcessHeldBehindItsRecordsOnceItIsFree) {
    const QString path = dir.write("file", "theirs 1\n");
    const int theirs = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    // Chooses the other way to deal with a file that was held: wait until it is free, then add to
    // it.
    file.continueBehindOthers();
    for (const auto mode : {truncate, append, resume}) {
        EXPECT_FALSE(file.open(path, mode));
        EXPECT_FALSE(file.writeNow("mine\n"));
    }
    ASSERT_EQ(::write(theirs, "theirs 2\n", 9), 9);
    ::close(theirs);

    // Even `truncate` has to continue here, since it would otherwise wipe the other process's
    // records. The three openings thus leave three records behind them.
    for (const auto mode : {truncate, append, resume}) {
        EXPECT_TRUE(file.open(path, mode));
        EXPECT_TRUE(file.isContinued());
        EXPECT_TRUE(file.writeNow("mine\n"));
    }
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir.read("file"), "theirs 1\ntheirs 2\nmine\nmine\nmine\n");
    EXPECT_THAT(reports, ElementsAre(HasSubstr("file: another process is writing it")));
}

TEST_F(OutputFile, NamesAnotherProcessAsTheWriterOfAFileItHolds) {
    // The lock of an opening that this process's outputs know nothing of, as another process's is.
    const QString path = dir.write("file", "theirs\n");
    const int theirs = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    std::vector<std::string> told;
    t_outputFile mine([&](const std::string& text) { told.push_back(text); });
    EXPECT_FALSE(mine.open(path, truncate));
    EXPECT_THAT(told, ElementsAre(HasSubstr("file: another process is writing it")));
    // The refused opening asked for truncation, so this checks that the lock is tested before the
    // content is touched.
    EXPECT_EQ(dir.read("file"), "theirs\n");
    ::close(theirs);
}

TEST_F(OutputFile, HoldsTheRecordsForAFifoUntilAProgramReadsIt) {
    const QString fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    int reader = -1;
    // Serves both as the release, which may be called many times, and as a plain step later; the
    // check keeps it to one opening.
    const auto openReader = [&] {
        if (reader < 0) {
            // Without O_NONBLOCK this would wait for a writer, and readAvailable() would wait for
            // more data while the output is still open.
            reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        }
    };
    // A plain opening of a FIFO for writing waits until someone reads it. Should the output do so,
    // opening the reader lets it go on, and the test fails instead of hanging.
    EXPECT_TRUE(endsWithoutWaiting(
        [&] {
            EXPECT_TRUE(file.open(fifo, truncate));
            EXPECT_TRUE(file.writeNow("header\n"));
            EXPECT_TRUE(file.writeNow("first\n"));
        },
        openReader));
    EXPECT_THAT(reports, ElementsAre(HasSubstr("fifo: no program reads it yet")));

    openReader();
    ASSERT_GE(reader, 0);
    // The first write after a reader has come must bring the held records first, so that the
    // header still leads.
    EXPECT_TRUE(file.writeNow("second\n"));
    EXPECT_EQ(readAvailable(reader), "header\nfirst\nsecond\n");
    EXPECT_TRUE(file.close());
    ::close(reader);
    EXPECT_EQ(reports.size(), 1U);
}

TEST_F(OutputFile, DropsAndCountsWhatAPipeThatStopsReadingCannotTake) {
    int ends[2] = {};
    ASSERT_EQ(::pipe(ends), 0);
    // The output opens the pipe anew by this name, so the test can close its own writing end and
    // leave the output as the only writer. Otherwise the reading below would never meet an end.
    ASSERT_TRUE(file.open(QString("/dev/fd/%1").arg(ends[1]), truncate));
    ::close(ends[1]);
    const std::string record = std::string(999, 'x') + '\n';
    // 20000 records of 1000 bytes make 20 MB, while nothing reads the pipe.
    constexpr long kRecords = 20'000; // more than is held back for a reader
    std::string received;
    bool closed = false;
    EXPECT_TRUE(endsWithoutWaiting(
        [&] {
            for (long count = 0; count < kRecords; ++count) {
                file.writeNow(record);
            }
            closed = file.close();
        },
        [&] { received += readAvailable(ends[0]); }));
    received += readAvailable(ends[0]);
    ::close(ends[0]);
    // close() has to tell that data was lost, though each single write was allowed to return
    // without waiting.
    EXPECT_FALSE(closed);

    // Every byte is either in the pipe or counted in a report.
    ASSERT_EQ(reports.size(), 3U) << testing::PrintToString(reports);
    EXPECT_THAT(reports[0], HasSubstr(": its reader takes no more, so records are dropped"));
    // The number that stands before `after` in a report.
    const auto numberBefore = [](const std::string& report, std::string_view after) {
        // For "12 records skipped since" this finds the text, then goes back over the digits to
        // the start of 12. If no other character stands before them, npos + 1 gives 0, the start
        // of the report. A missing text gives -1, which the assertions below catch.
        const std::size_t end = report.find(after);
        const std::size_t start = report.find_last_not_of("0123456789", end - 1) + 1;
        return end == std::string::npos ? -1L : std::stol(report.substr(start, end - start));
    };
    // The first dropped record is told by the first report and not in the later count, hence the
    // 1. A missing count makes this 0 and fails the check below.
    const long dropped = 1 + numberBefore(reports[1], " records skipped since");
    const long atTheEnd = numberBefore(reports[2], " bytes were");
    ASSERT_GE(dropped, 1) << reports[1];
    ASSERT_GE(atTheEnd, 0) << reports[2];
    // Received bytes, bytes given up at closing and 1000 for each dropped record must add up to
    // the 20,000,000 written, so no loss goes unreported.
    EXPECT_EQ(static_cast<long>(received.size()) + atTheEnd + dropped * 1000, kRecords * 1000);
    EXPECT_EQ(received.substr(0, record.size()), record);
}

TEST(SafeFileName, CannotLeaveItsFolder) {
    // Each slash and control character becomes one underscore, while dots and spaces stay; without
    // a slash, ".." is just part of a name. The space after \x7f also ends the escape, which would
    // otherwise take in the c as a hex digit.
    EXPECT_EQ(safeFileName("../a/b\n\x7f c"), ".._a_b__ c");
}
