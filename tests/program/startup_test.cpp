/*
 * Starts the program as a child process with a chosen command line, configuration file and
 * environment, and checks its exit status and the text it leaves on standard output, on standard
 * error or in its log. Tests that need files keep them in a temporary folder, where rux.conf has
 * to be in place before the process starts. Settings arrive as lines of that file or as --key
 * pairs, and some tests set one against the other. Many runs name only streams that cannot start,
 * so they end by themselves with status 1. The runs that would go on are held as a process object
 * and interrupted or polled.
 */
#include "app/commandline.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gmock/gmock.h>

#include <thread>
#include <tuple>

using namespace std::chrono_literals;

namespace {

/// Enough for a run to read its settings and start its streams.
constexpr auto kStartTime = 1500ms;

} // namespace

using testing::HasSubstr;
using testing::Not;

// Asking for help counts as success: the text goes to standard output with status 0, whereas the
// same usage after a bad command line goes to standard error with status 1. The comparison is
// exact, including the spaces that pad each line to one width.
TEST(StartUp, HelpPrintsTheUsage) {
    const t_processResult result = runProcess(ruxProgram(), {"--nw", "-help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Usage: rux --nw                       \n"
                          "           --display <XXX>            \n"
                          "           --conf <confFileName>      \n"
                          "           --file <rawFileName>       \n"
                          "           --key  <keyName> <keyValue>\n");
}

// Each case leaves the program without a stream, a recording or another action it can run. It must
// then end by itself with status 1 and give the reason once on standard error.
TEST(StartUp, WithNothingToDoSaysWhyAndExitsWith1) {
    const t_tempDir dir;
    const QString conf = dir.path("rux.conf");
    const QString raw = dir.write("empty.raw", "");
    // The entry has all its fields, but its format is unknown. It therefore fails without a
    // connection attempt that would keep the run alive.
    const auto unknown = [](const char* station) {
        return QString("//127.0.0.1:1/%1 BOGUS 50 8 no 1").arg(station);
    };
    // The third case holds two entries, because the comma splits the list: one with an unknown
    // format and one with too few fields. Both count in "none of the 2 entries". The second reason
    // stops before the end of its line, so it matches only the start of the message.
    const std::tuple<std::string, QStringList, std::string> cases[] = {
        {"", ruxArguments(dir),
         "Nothing to do: the configuration file " + conf.toStdString() +
             " does not exist, and the command line sets no stream in mountPoints, no reqcAction "
             "and no Post-Processing in pppSPP\n"},
        {"logFile=\n", ruxArguments(dir),
         "Nothing to do: " + conf.toStdString() +
             " and the command line set no stream in mountPoints"},
        {"", ruxArguments(dir, {{"mountPoints", unknown("A") + ", too few"}}),
         "Nothing to do: none of the 2 entries of mountPoints can start\n"},
        {"", ruxArguments(dir, {{"rnxPath", dir.path()}}) << "--file" << raw,
         "Cannot replay " + raw.toStdString() + ": the recording is empty\n"},
    };
    for (const auto& [content, arguments, reason] : cases) {
        // Empty content stands for a file that does not exist, not for an empty one, so the file
        // of the case before must go first.
        QFile::remove(conf);
        if (!content.empty()) {
            dir.write("rux.conf", content);
        }
        const t_processResult result = runProcess(ruxProgram(), arguments);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(countOf(result.err, reason), 1) << result.err;
    }
}

// The stream cannot start in either pass, so the status is 1 both times and only the notice about
// the file tells them apart.
TEST(StartUp, SaysAtTheStartThatTheConfigurationFileDoesNotExist) {
    const t_tempDir dir;
    const std::string missing = dir.path("rux.conf").toStdString() +
                                " does not exist: the defaults and the --key values "
                                "apply\n";
    const t_keys keys = {{"mountPoints", "//127.0.0.1:1/A BOGUS 50 8 no 1"}};
    // The pass without the file has to come first: nothing removes rux.conf once it is written.
    for (const bool exists : {false, true}) {
        if (exists) {
            dir.write("rux.conf", "logFile=\n");
        }
        const t_processResult result = runRux(dir, keys);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(countOf(result.err, missing), exists ? 0 : 1) << result.err;
        // The notice must also come before the start message, not just somewhere in the output.
        if (!exists) {
            EXPECT_LT(result.err.find(missing), result.err.find("Start RUX")) << result.err;
        }
    }
}

// An entry that was refused is no stream for the settings that refer to it. ROOF stands in
// mountPoints but has no port, so pppMount finds nothing under that name and gets a message of its
// own.
TEST(StartUp, NamesAStreamEntryThatCannotStartAndAPppMountWithoutItsStream) {
    const t_tempDir dir;
    const t_processResult result = runRux(
        dir, {{"mountPoints", "//u:secret@127.0.0.1/ROOF RTCM_3 50 8 no N"}, {"pppMount", "ROOF"}});
    EXPECT_EQ(result.status, 1);
    for (const char* line :
         {"ruxCaster: mountPoints entry 1 (127.0.0.1/ROOF): no port given, not started\n",
          "ruxCaster: pppMount ROOF names no stream of mountPoints, no PPP\n",
          "Nothing to do: none of the 1 entries of mountPoints can start\n"}) {
        EXPECT_EQ(countOf(result.err, line), 1) << line << result.err;
    }
    // The entry carries a password in its address; the messages may name only host and mountpoint.
    EXPECT_THAT(result.err, Not(HasSubstr("secret")));
}

// Six faults of each of five kinds go into one file, and each must be reported by its own row or
// line number, exactly once. A limit on similar messages would make the later rows fail.
TEST(StartUp, NamesEveryRowEntryAndLineThatCannotBeUsedHoweverManyLikeItThereAre) {
    const t_tempDir dir;
    constexpr int kRows = 6;
    std::string content = "[General]\n";
    std::string uploads;
    std::string centres;
    std::string streams;
    for (int i = 0; i < kRows; ++i) {
        const std::string separator = i == 0 ? "" : ", ";
        // The quotes keep the inner commas inside one list item, so this is one row of many
        // fields. The port is "x", which gives the message about digits.
        uploads += separator + "\"h,x,M,secret,,,,,,,\"";
        centres += separator + "\"CLK AC\"";
        streams +=
            separator + "\"//u:secret@127.0.0.1/M RTCM_3 50." + std::to_string(i) + " 8 no N\"";
        content += "no key here\nx y=1\n";
    }
    const QString conf = dir.write("rux.conf", content + "uploadMountpointsOut=" + uploads +
                                                   "\ncombineStreams=" + centres +
                                                   "\nmountPoints=" + streams + "\n");
    const t_processResult result = runRux(dir);
    EXPECT_EQ(result.status, 1);
    for (int i = 0; i < kRows; ++i) {
        const std::string row = std::to_string(i + 1);
        const std::string line = conf.toStdString() + ", line " + std::to_string(2 * i + 2);
        for (const std::string& said :
             {"uploadMountpointsOut row " + row + ": the port is not all digits, not used\n",
              "combineStreams row " + row + ": 2 fields instead of 3, not used\n",
              "ruxCaster: mountPoints entry " + row +
                  " (127.0.0.1/M): no port given, not started\n",
              line + ": this is no key=value line; it is left out\n",
              conf.toStdString() + ", line " + std::to_string(2 * i + 3) +
                  ": nothing reads the key of this line\n"}) {
            EXPECT_EQ(countOf(result.err, said), 1) << said << result.err;
        }
    }
    // No summary may stand in for messages that were held back.
    EXPECT_THAT(result.err, Not(HasSubstr("like it skipped")));
    EXPECT_THAT(result.err, Not(HasSubstr("secret")));
}

// One stream is able to run and one has an unknown format, so the program keeps going and has to
// be interrupted, which still counts as a clean end with status 0. Without a log file the
// complaint about ODD goes to standard error; with one it goes there instead, and standard error
// stays empty.
TEST(StartUp, WithoutALogFileSaysOnStandardErrorWhatTheWindowWouldShow) {
    const t_tempDir dir;
    const QString entries = QString("//127.0.0.1:%1/GOOD RTCM_3 50 8 no 1, "
                                    "//127.0.0.1:%1/ODD BOGUS 50 8 no 1")
                                .arg(freePort());
    // The multiline option lets ^ and $ match at each line of the output, so the message must fill
    // a whole line, date and time included.
    const QRegularExpression line(
        R"(^\d\d-\d\d-\d\d \d\d:\d\d:\d\d ODD: Unknown data format BOGUS$)",
        QRegularExpression::MultilineOption);
    for (const bool logFile : {false, true}) {
        t_keys keys = {{"mountPoints", entries}};
        if (logFile) {
            keys.emplace_back("logFile", dir.path("log"));
        }
        t_process rux(ruxProgram(), ruxArguments(dir, keys));
        // The good stream goes on trying to connect.
        std::this_thread::sleep_for(kStartTime);
        const t_processResult result = rux.interrupt();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(QString::fromStdString(result.err).contains(line), !logFile) << result.err;
        if (logFile) {
            EXPECT_EQ(result.err, "");
            EXPECT_THAT(dir.read("log_??????"), HasSubstr(" ODD: Unknown data format BOGUS\n"));
        }
    }
}

// The folder "absent" is never made, so opening the log fails. The count guards against repeating
// the error for each message that would have been logged.
TEST(StartUp, SaysOnceThatTheLogCannotBeWritten) {
    const t_tempDir dir;
    const t_processResult result = runRux(dir, {{"logFile", dir.path("absent/log")}});
    EXPECT_EQ(countOf(result.err, "No such file or directory"), 1) << result.err;
}

TEST(StartUp, SaysThatTheWindowNeedsADisplay) {
    const t_processResult result = runProcess(ruxProgram(), {});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("--nw"));
}

// The whole of standard error is compared, so only one reason may appear, followed by the usage.
// For "--conff archive.rux" that is the unknown option, and the word after it gets no message.
TEST(StartUp, ABadCommandLineIsAUsageErrorAndStartsNothing) {
    const t_tempDir dir;
    const std::pair<QStringList, std::string> cases[] = {
        {{"--nw", "--conf"}, R"("--conf" needs a configuration file name)"},
        {{"--nw", "--file"}, R"("--file" needs a raw file name)"},
        {{"--file"}, R"("--file" needs a raw file name)"},
        {{"--nw", "--key"}, R"("--key" needs a key name)"},
        {{"--nw", "--key", "rnxV3"}, R"("--key" needs a value)"},
        {{"--nw", "--display"}, R"("--display" needs a display name)"},
        {{"--nw", "archive.rux"}, R"("archive.rux" belongs to no option)"},
        {{"--nw", "--conff", "archive.rux"}, R"("--conff" is no option)"},
        {{"--nw", "--key", "rnxPth", "/data"}, "--key rnxPth: no such key"},
        {{"--nw", "--key", "rnxV3", "yes"},
         R"(--key rnxV3: "yes" does not fit a tick box, which takes 2 (ticked) or 0 (not ticked))"},
        {{"--nw", "--key", "rnxIntr", "banana"},
         R"(--key rnxIntr: "banana" is not one of "1 min", "2 min", "5 min", "10 min", "15 min", )"
         R"("30 min", "1 hour", "1 day")"},
        {{"--nw", "--key", "reqcAction", "Edit/Concat"},
         R"(--key reqcAction: "Edit/Concat" is not one of "", "Edit/Concatenate", "Analyze")"},
        {{"--nw", "--key", "waitTime", "banana"},
         R"(--key waitTime: "banana" is not a whole number)"},
        {{"--nw", "--key", "pppRefCrdX", "4180000,000"},
         R"(--key pppRefCrdX: "4180000,000" is not a number, written with "." before its )"
         R"(decimals as in 0.25)"},
        {{"--nw", "--key", "rnxPath", "${RUX_UNSET}"},
         "--key rnxPath: the path names ${RUX_UNSET}, a variable that is not set"},
    };
    // The last case needs the variable to be unset, whatever the environment of the test run
    // holds.
    qunsetenv("RUX_UNSET");
    for (const auto& [arguments, reason] : cases) {
        // The log is named ahead of the faulty arguments, so a run that started in spite of them
        // would leave a log file to be found below.
        const t_processResult result =
            runProcess(ruxProgram(), QStringList{"--key", "logFile", dir.path("log")} + arguments);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(result.err, "rux: " + reason + '\n' + t_commandLine::usage());
        EXPECT_EQ(dir.names("log*").size(), 0) << reason;
    }
}

// A bad value in the file stops the run before it writes a log or replays the recording. Unlike a
// bad command line, it is reported by file and line and without the usage.
TEST(StartUp, AFileIsCheckedAsTheCommandLineIsAndABadOneStartsNothing) {
    const t_tempDir dir;
    const std::string conf = dir.path("rux.conf").toStdString();
    const QString demo = sourceFile("examples/demo.raw");
    // Two bad values give two messages in one run, in file order. A byte order mark must neither
    // hide the first key nor shift its line number. The binary case passes its length, 11 bytes of
    // text plus 2, because a plain literal would end at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"rnxV3=yes\n", conf + ", line 1: rnxV3: \"yes\" does not fit a tick box, which takes 2 "
                               "(ticked) or 0 (not ticked)\n"},
        {"[General]\nreqcAction=Edit\n",
         conf + ", line 2: reqcAction: \"Edit\" is not one of \"\", \"Edit/Concatenate\", "
                "\"Analyze\"\n"},
        {"outPort=70000\nreqcSampling=-30\n",
         conf + ", line 1: outPort: \"70000\" is not a whole number from 1 to 65535\n" + conf +
             ", line 2: reqcSampling: \"-30\" is not a whole number from 0 to 60\n"},
        {"\xEF\xBB\xBFrnxV3=yes\n", conf + ", line 1: rnxV3: \"yes\" does not fit a tick box, "
                                           "which takes 2 (ticked) or 0 (not ticked)\n"},
        {"pppRefCrdX=abc\n", conf + ", line 1: pppRefCrdX: \"abc\" is not a number, written with "
                                    "\".\" before its decimals as in 0.25\n"},
        {"uploadMountpointsOut=\",,,,IGS08,0,${RUX_UNSET}/up.sp3\"\n",
         conf + ", line 1: uploadMountpointsOut: entry 1: its SP3 file names ${RUX_UNSET}, a "
                "variable that is not set\n"},
        {std::string("waitTime=5\n\0\x7f", 13),
         "Cannot read " + conf + ": it holds binary data, not lines of key=value\n"},
    };
    // Both outputs are directed into the folder, so a missing log and a missing BRDC file show
    // that nothing was started.
    const t_keys keys = {{"logFile", dir.path("log")}, {"ephPath", dir.path()}};
    qunsetenv("RUX_UNSET");
    for (const auto& [content, reason] : cases) {
        dir.write("rux.conf", content);
        const t_processResult result = replay(dir, demo, keys);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(result.err, reason);
        EXPECT_TRUE(dir.names("log*").isEmpty() && dir.names("BRDC*").isEmpty()) << reason;
    }

    // Not even streams named on the command line start.
    QFile::remove(dir.path("rux.conf"));
    // A folder in place of the file exists but cannot be read, which is an error, while a file
    // that does not exist only brings a notice. The file had to be removed first, since mkdir
    // fails on a name in use.
    ASSERT_TRUE(QDir(dir.path()).mkdir("rux.conf"));
    const t_processResult result =
        runRux(dir, {{"mountPoints", "//127.0.0.1:1/A BOGUS 50 8 no 1"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Cannot read " + conf + ": Is a directory\n");
}

// The counterpart of the test above: an unknown key in the file is only mentioned, and a bad value
// does no harm once a --key replaces it. Here "yes" gives way to "0" and "banana" to "1 day", so
// the replay runs.
TEST(StartUp, AFileMayHoldKeysOfOtherVersionsAndTheKeyLineMayMendItsValues) {
    const t_tempDir dir;
    dir.write("rux.conf", "futureKey=1\nrnxV3=yes\nrnxIntr=banana\n");
    const QString demo = sourceFile("examples/demo.raw");
    const t_processResult result = replay(dir, demo,
                                          {{"ephPath", dir.path()},
                                           {"ephV3", ""},
                                           {"perfIntr", "10 sec"},
                                           {"rnxV3", "0"},
                                           {"rnxIntr", "1 day"}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(countOf(result.err, dir.path("rux.conf").toStdString() +
                                      ", line 1: nothing reads the key futureKey\n"),
              1)
        << result.err;
    // The navigation file shows that the recording was really replayed, not just that the settings
    // were accepted.
    EXPECT_FALSE(dir.names("BRDC*").isEmpty());
}

// These options have one dash and a value each. If they were not handed on, the program would
// refuse them as it refuses other words that belong to no option.
TEST(StartUp, PassesQtsOwnOptionsToQt) {
    const t_tempDir dir;
    const QString demo = sourceFile("examples/demo.raw");
    const t_processResult result =
        runProcess(ruxProgram(),
                   QStringList{"-platform", "offscreen", "-style", "fusion", "-session", "ID"} +
                       ruxArguments(dir, {{"ephPath", dir.path()}}) + QStringList{"--file", demo});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(dir.names("BRDC*").isEmpty());
}

TEST(StartUp, TheWindowSaysInItsLogWhatTheFileHoldsThatItCannotTake) {
    const t_tempDir dir;
    const QString log = dir.path("log");
    const QString conf = dir.write("rux.conf", "rnxV3=yes\nlogFile=" + log.toStdString() + "\n");
    const QString missing = dir.path("missing.conf");
    // The first file names the log itself. The second does not exist, so its log has to come from
    // the command line.
    const std::pair<QStringList, std::string> cases[] = {
        {{"--conf", conf},
         conf.toStdString() + ", line 1: rnxV3: \"yes\" does not fit a tick box, which takes 2 "
                              "(ticked) or 0 (not ticked)\n"},
        {{"--conf", missing, "--key", "logFile", log},
         missing.toStdString() + " does not exist: the defaults and the --key values apply\n"},
    };
    for (const auto& [arguments, reason] : cases) {
        // A log left by the case before could satisfy the wait below or upset the count.
        for (const QString& name : dir.names("log_*")) {
            QFile::remove(dir.path(name));
        }
        t_process rux(ruxProgram(), QStringList{"-platform", "offscreen"} + arguments,
                      {"DISPLAY="});
        // The window runs until it is closed; the log shows that it has read its settings.
        for (int i = 0; i < 600 && countOf(dir.read("log_??????"), reason) == 0; ++i) {
            // Up to 600 waits of 50 ms give the window about 30 seconds to write the message; the
            // loop ends as soon as it is there.
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(countOf(dir.read("log_??????"), reason), 1) << dir.read("log_??????");
    }
}

// The comma at the end adds no empty third entry, and the space after the first comma does not
// become part of the second one. The log must therefore count 2 streams.
TEST(StartUp, SplitsAListAtCommasAsTheFileWould) {
    const t_tempDir dir;
    const t_processResult result = runRux(
        dir,
        {{"logFile", dir.path("log")},
         {"mountPoints", "//127.0.0.1:1/A BOGUS 50 8 no 1, //127.0.0.1:1/B BOGUS 50 8 no 1,"}});
    EXPECT_EQ(result.status, 1);
    const std::string log = dir.read("log_??????");
    EXPECT_THAT(log, HasSubstr(" A: Unknown data format BOGUS\n"));
    EXPECT_THAT(log, HasSubstr(" B: Unknown data format BOGUS\n"));
    EXPECT_THAT(log, HasSubstr(", 2 stream(s)\n"));
}

// Here a display is named but cannot be reached, so the message quotes it and points to --nw. The
// exact comparison leaves no room for further output on standard error.
TEST(StartUp, SaysThatADisplayCannotBeOpened) {
    const t_processResult result = runProcess(ruxProgram(), {}, {"DISPLAY=:97"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Cannot open the display \":97\". Use --nw to run without a window.\n");
}
