#include "tests/support/process.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

TEST(StartUp, HelpPrintsTheUsage) {
    const t_processResult result = runProcess(ruxProgram(), {"--nw", "-help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Usage: rux --nw                       \n"
                          "           --display <XXX>            \n"
                          "           --conf <confFileName>      \n"
                          "           --file <rawFileName>       \n"
                          "           --key  <keyName> <keyValue>\n");
}

TEST(StartUp, WithoutStreamsLogsTheStartAndEnds) {
    const t_tempDir dir;
    const t_processResult result = runRux(dir, {{"logFile", dir.path("log")}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(dir.read("log_??????"), HasSubstr(" ========== Start RUX v2.7 =========\n"));
    EXPECT_EQ(dir.names("rux.conf").size(), 0);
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
