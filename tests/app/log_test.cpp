/*
 * Checks where slotMessage() writes and how its lines look, with a fake clock that moves the tests
 * across days and retry times without waiting. Standard error is redirected into a file where the
 * fallback output matters. The last test runs under a German locale and time zone in a child
 * process, to show that texts do not depend on either.
 */
#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/process.h"

#include <QDir>
#include <QFile>

#include <clocale>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace std::chrono_literals;

using Log = AppTest;

namespace {

/// Takes what is written to standard error while it lives.
class t_standardError {
public:
    explicit t_standardError(const QString& path) : _path(path) {
        // Earlier output is flushed first, so that it still goes to the real standard error.
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        std::FILE* file = std::fopen(qPrintable(path), "w");
        ::dup2(::fileno(file), STDERR_FILENO);
        // The duplicate made by dup2() keeps the file open, so the stream itself is no longer
        // needed.
        std::fclose(file);
    }
    ~t_standardError() { restore(); }

    /// All that came so far; it is taken no further.
    std::string text() {
        restore();
        return readFile(_path);
    }

private:
    void restore() {
        // Once restored, _saved is -1, so the destructor does nothing after text() has been
        // called.
        if (_saved >= 0) {
            // Flushed while the descriptor still leads to the file, so that buffered text is not
            // lost from it.
            std::fflush(stderr);
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
            _saved = -1;
        }
    }

    QString _path;
    int _saved = -1;
};

} // namespace

TEST_F(Log, HasOneFileForEachGpsDayAndSurvivesAClockThatStepsBack) {
    t_fakeClock clock("2012-09-14T23:59:59");
    dir.write("log_120914", "an earlier run\n");
    // Sent before a log file is set, so it appears in messages() but in neither file.
    app().slotMessage("no log yet", true);
    set("logFile", dir.path("log"));
    app().slotMessage("first", false);
    clock.advance(1s);
    app().slotMessage("\nsecond", true);
    // Back to 23:59:59: the file of the first day is opened a second time, and must be continued
    // although rnxAppend is not set.
    clock.advance(-1s);
    app().slotMessage("third", true);

    // The earlier run is gone, while "first" is still there ahead of "third".
    EXPECT_EQ(dir.read("log_120914"), "12-09-14 23:59:59 first\n12-09-14 23:59:59 third\n");
    // A line feed at the start of a message goes ahead of the time, which gives an empty line.
    EXPECT_EQ(dir.read("log_120915"), "\n12-09-15 00:00:00 second\n");
    EXPECT_EQ(messages(), "no log yet\nfirst\n\nsecond\nthird\n");
}

TEST_F(Log, IsContinuedWithRnxAppend) {
    const t_fakeClock clock("2012-09-14T10:00:00");
    dir.write("log_120914", "an earlier run\n");
    set("logFile", dir.path("log"));
    set("rnxAppend", "2");
    app().slotMessage("more", true);
    EXPECT_EQ(dir.read("log_120914"), "an earlier run\n12-09-14 10:00:00 more\n");
}

TEST_F(Log, GoesToStandardErrorWhileItCannotBeOpenedAndIsTriedAgainEachMinute) {
    t_fakeClock clock("2012-09-14T10:00:00");
    set("logFile", dir.path("folder/log"));
    // Another process's hold: a locked opening that this process's outputs know nothing of.
    int otherProcess = -1;
    // Each day's file fails once: for want of its folder, and then held by another process, behind
    // whose lines it goes on once that has let it go.
    const std::tuple<QString, const char*, std::function<void()>> cases[] = {
        {"log_120914", "No such file or directory",
         [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("folder")); }},
        {"log_120915", "another process is writing it",
         [&] {
             ASSERT_EQ(::write(otherProcess, "theirs\n", 7), 7);
             ::close(otherProcess);
         }},
    };
    // Each round starts at 10:00:00 of its day, so the attempts fall on seconds 0 and 60.
    for (const auto& [name, reason, cure] : cases) {
        const QString file = dir.path("folder/" + name);
        // The folder is missing in the first round, which makes the opening fail; from the second
        // round on, the lock has to do so.
        if (QDir(dir.path()).exists("folder")) {
            otherProcess =
                ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ASSERT_GE(otherProcess, 0);
            // flock() locks belong to the opening and not to the process, so this one also keeps
            // out a later opening by the test's own process.
            ASSERT_EQ(::flock(otherProcess, LOCK_EX | LOCK_NB), 0);
        }
        t_standardError standardError(dir.path("stderr"));
        // Taken before the clock moves and without seconds; the expected lines add 00 and 59.
        const std::string time = dateTimeText(currentDateAndTimeGPS(), u"yy-MM-dd hh:mm:");
        app().slotMessage("failed", true);
        app().slotMessage("log only", false);
        // The cause is removed at once, yet the next message must still go to standard error,
        // because the file is not tried again before the minute is over.
        cure();
        clock.advance(59s);
        app().slotMessage("within the minute", true);
        clock.advance(1s);
        app().slotMessage("log again", true);

        // The reason is given once for both messages, and "log only" is absent because it is not
        // meant for the screen.
        EXPECT_EQ(standardError.text(), "Cannot open " + file.toStdString() + ": " + reason + '\n' +
                                            time + "00 failed\n" + time + "59 within the minute\n");
        EXPECT_THAT(readFile(file), testing::EndsWith("log again\n"));
        // One minute of the round has passed, so this leads to 10:00:00 on the next day, which has
        // a new file name.
        clock.advance(24h - 1min);
    }
    app().slotMessage("the next day", true);
    EXPECT_THAT(readFile(dir.path("folder/log_120916")), testing::EndsWith("the next day\n"));
}

// 02:30 does not exist in Berlin on that day, and German has a decimal comma and "Mrz".
TEST(LocaleDeathTest, TimesAndNumbersAreTheSameInGermany) {
    const t_tempDir locales;
    // The locale is built into a temporary folder, which LOCPATH names below, so the system need
    // not have it installed.
    ASSERT_EQ(
        runProcess("localedef", {"-i", "de_DE", "-f", "ISO-8859-1", locales.path("de_DE")}).status,
        0);
    // EXPECT_EXIT runs this in a child process, so the environment and the locale of the other
    // tests stay as they are.
    const auto printInGermany = [&] {
        qputenv("LOCPATH", locales.path().toUtf8());
        qputenv("LC_ALL", "de_DE");
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        std::setlocale(LC_ALL, "");
        // The comma in "0,5" proves that the German locale is in force; without it, the points in
        // the other numbers would prove nothing.
        std::fprintf(stderr, "%.1f|", 0.5);

        const t_fakeClock clock("2027-03-28T02:30:00");
        std::string text = dateTimeText(currentDateAndTimeGPS(), u"dd-MMM-yyyy hh:mm|");
        text += ruxTime("2027-03-28T02:30:00").timestr(1) + formatText("|%.2f|", 3.0);
        appendFixed(text, parseDouble("1.25").value_or(0.0), 0, 2);
        std::fputs(text.c_str(), stderr);
        // Ends the child with the expected code at once, without running exit handlers or
        // destructors.
        std::_Exit(0);
    };
    EXPECT_EXIT(printInGermany(), testing::ExitedWithCode(0),
                testing::Eq("0,5|28-Mar-2027 02:30|02:30:00.0|3.00|1.25"));
}
