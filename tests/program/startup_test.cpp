#include "app/commandline.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/testdata.h"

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

TEST(StartUp, HelpPrintsTheUsage) {
    const t_processResult result = runProcess(ruxProgram(), {"--nw", "-help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Usage: rux --nw                       \n"
                          "           --display <XXX>            \n"
                          "           --conf <confFileName>      \n"
                          "           --file <rawFileName>       \n"
                          "           --key  <keyName> <keyValue>\n");
}

TEST(StartUp, WithNothingToDoSaysWhyAndExitsWith1) {
    const t_tempDir dir;
    const QString conf = dir.path("rux.conf");
    const QString raw = dir.write("empty.raw", "");
    const auto unknown = [](const char* station) {
        return QString("//127.0.0.1:1/%1 BOGUS 50 8 no 1").arg(station);
    };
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
        {"", ruxArguments(dir) << "--file" << raw,
         "Cannot replay " + raw.toStdString() + ": the recording is empty\n"},
    };
    for (const auto& [content, arguments, reason] : cases) {
        QFile::remove(conf);
        if (!content.empty()) {
            dir.write("rux.conf", content);
        }
        const t_processResult result = runProcess(ruxProgram(), arguments);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(countOf(result.err, reason), 1) << result.err;
    }
}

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
    EXPECT_THAT(result.err, Not(HasSubstr("secret")));
}

TEST(StartUp, WithoutALogFileSaysOnStandardErrorWhatTheWindowWouldShow) {
    const t_tempDir dir;
    const QString entries = QString("//127.0.0.1:%1/GOOD RTCM_3 50 8 no 1, "
                                    "//127.0.0.1:%1/ODD BOGUS 50 8 no 1")
                                .arg(freePort());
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
    };
    for (const auto& [arguments, reason] : cases) {
        const t_processResult result =
            runProcess(ruxProgram(), QStringList{"--key", "logFile", dir.path("log")} + arguments);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(result.err, "rux: " + reason + '\n' + t_commandLine::usage());
        EXPECT_EQ(dir.names("log*").size(), 0) << reason;
    }
}

TEST(StartUp, AFileMayHoldKeysOfOtherVersionsAndTheKeyLineChecksOnlyItsOwn) {
    const t_tempDir dir;
    dir.write("rux.conf", "futureKey=1\nrnxV3=yes\nrnxIntr=banana\n");
    const QString demo = sourceFile("examples/demo.raw");
    const t_processResult result =
        replay(dir, demo, {{"ephPath", dir.path()}, {"ephV3", ""}, {"perfIntr", "10 sec"}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(dir.names("BRDC*").isEmpty());
}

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

TEST(StartUp, SaysThatADisplayCannotBeOpened) {
    const t_processResult result = runProcess(ruxProgram(), {}, {"DISPLAY=:97"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Cannot open the display \":97\". Use --nw to run without a window.\n");
}
