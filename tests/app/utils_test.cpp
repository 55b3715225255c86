/*
 * Checks the expansion of environment variables in texts, the GGA position sentence and the
 * parsing of the command line. The parser has to tell the program's own options from those that
 * belong to Qt, and it reports the first misuse as a text in usageError, which is empty when the
 * line is sound.
 */
#include "app/commandline.h"
#include "app/ruxutils.h"
#include "tests/support/fakeclock.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

TEST(EnvironmentVariables, AreExpandedEachOnItsOwn) {
    qputenv("RUX_A", "/home/u");
    // The value names its own variable; if inserted text were expanded again, this would never
    // end.
    qputenv("RUX_B", "${RUX_B}");
    const std::pair<QString, QString> cases[] = {
        {"${RUX_A}/rnx/${RUX_A}", "/home/u/rnx//home/u"},
        {"/data/${RUX_UNSET}/x", "/data//x"},
        {"${RUX_B}${RUX_A}", "${RUX_B}/home/u"},
        {"$RUX_A ${} ${RUX_A", "$RUX_A ${} ${RUX_A"},
    };
    // Each pair is copied, because expandEnvVar changes the text in place.
    for (auto [text, expected] : cases) {
        expandEnvVar(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(Gga, GivesThePositionAtTheClocksUtc) {
    const t_fakeClock clock("2024-01-01T12:35:14.789");
    // UTC is 18 s behind the GPS clock, hence 12:34:56. Degrees become degrees and minutes: 0.09 *
    // 60 = 5.4 gives 4005.4000.
    EXPECT_EQ(ggaString("40.09", "20.66", "100.0"),
              "$GPGGA,123456,4005.4000,N,02039.6000,E,1,05,1.00,100.0,M,10.000,M,,*7a");
    // Longitudes are brought into the range of 180 degrees either way: 350.5 becomes 9.5 west and
    // -200 becomes 160 east, while nan counts as 0.
    EXPECT_TRUE(ggaString("-33.5", "350.5", "1").contains(",3330.0000,S,00930.0000,W,"));
    EXPECT_TRUE(ggaString("nan", "-200", "1").contains(",0000.0000,N,16000.0000,E,"));
}

TEST(CommandLine, TakesOptionsWithOneOrTwoDashes) {
    const auto line = t_commandLine::parse(
        {"-file", "x.raw", "--conf", "c", "--key", "a", "-1", "-key", "b", ""});
    EXPECT_EQ(line.usageError, "");
    EXPECT_FALSE(line.help || line.needsWidgets());
    EXPECT_EQ(line.rawFileName, "x.raw");
    EXPECT_EQ(line.confFileName, "c");
    EXPECT_THAT(line.keys, testing::ElementsAre(testing::Pair("a", "-1"), testing::Pair("b", "")));

    EXPECT_EQ(t_commandLine::parse({"my.rux"}).confFileName, "my.rux");
    EXPECT_EQ(t_commandLine::parse({"---help"}).usageError, R"("---help" is no option)");
    EXPECT_EQ(t_commandLine::parse({"--nw", "--display", ":1"}).display, ":1");
}

TEST(CommandLine, LeavesQtsOwnOptionsAndTheirValuesToQt) {
    // The value after a Qt option has to be skipped along with it, or "fusion" would be taken for
    // a stray argument. Platform and display are also noted for the program itself.
    const auto line = t_commandLine::parse({"-platform", "offscreen", "--nw", "-style", "fusion",
                                            "-style=fusion", "--stylesheet", "a.qss", "-session",
                                            "ID", "-reverse", "-geometry", "+0+0", "-display", ":1",
                                            "-qmljsdebugger=port:1234", "-widgetcount"});
    EXPECT_EQ(line.usageError, "");
    EXPECT_FALSE(line.window);
    EXPECT_EQ(line.platform, "offscreen");
    EXPECT_EQ(line.display, ":1");

    // Not every Qt option takes the form with "=": -style=fusion passes above, but
    // -platform=offscreen is refused.
    const std::pair<QStringList, std::string> errors[] = {
        {{"--nw", "-platform"}, R"("-platform" needs a value)"},
        {{"-session"}, R"("-session" needs a value)"},
        {{"-platforms", "offscreen"}, R"("-platforms" is no option)"},
        {{"-reverse=yes"}, R"("-reverse=yes" is no option)"},
        {{"-platform=offscreen"}, R"("-platform=offscreen" is no option)"},
        {{"--nw", "-style", "fusion", "fusion"}, R"("fusion" belongs to no option)"},
    };
    for (const auto& [arguments, reason] : errors) {
        EXPECT_EQ(t_commandLine::parse(arguments).usageError, reason);
    }
}
