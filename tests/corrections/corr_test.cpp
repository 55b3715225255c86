/*
 * Feeds correction text to t_corr and t_corrFile and checks the state it leaves behind. A t_corr
 * keeps what earlier lines gave it, so orbit, clock and high-rate clock can come from separate
 * lines, and ready() tells whether they fit together. t_corrFile hands its lines out through
 * newCorrections as syncRead moves time forward, and corrIODs() follows the lines delivered so
 * far.
 */
#include "app/ruxconst.h"
#include "corrections/corr.h"
#include "corrections/corrfile.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

namespace {

TEST(CorrectionLine, ACombinedLineSetsAllTerms) {
    t_corr corr;
    ASSERT_EQ(corr.readLine("1060 0 2111 10.0 R05 77 1 2 3 4 5 6 7 8 9 10 11 12 INTERNAL"), 0);
    EXPECT_TRUE(corr.ready());
    EXPECT_EQ(corr.prn.toString(), "R05");
    EXPECT_EQ(corr.tClk, ruxTime(2111, 10.0));
    EXPECT_EQ(corr.iod, 77);
    // The values interleave clock and orbit: 1 is the clock, 2 3 4 the orbit, 5 the clock rate, 6
    // 7 8 the orbit rate, 9 the clock acceleration, 10 11 12 the orbit's. Clock terms are kept in
    // seconds, hence the division by c.
    EXPECT_TRUE(Vector3(corr.dClk, corr.dotDClk, corr.dotDotDClk) == Vector3(1, 5, 9) / t_CST::c);
    EXPECT_TRUE(corr.rao == Vector3(2, 3, 4));
    EXPECT_TRUE(corr.dotRao == Vector3(6, 7, 8));
    EXPECT_TRUE(corr.dotDotRao == Vector3(10, 11, 12));
}

TEST(CorrectionLine, TheStationIdIsNoAcceleration) {
    for (const char* line : {"1060 0 2111 10.0 G05 77 1 2 3 4 5 6 7 8 9 12ABC0",
                             "1060 0 2111 10.0 G05 77 1 2 3 4 5 6 7 8 9 1200",
                             "1057 0 2111 10.0 G05 77 2 3 4 6 7 8 1200"}) {
        t_corr corr;
        corr.readLine(line);
        EXPECT_EQ(corr.dotRao[2], 8.0) << line;
        EXPECT_TRUE(corr.dotDotRao.isZero()) << line;
    }
}

TEST(CorrectionLine, AClockCountsOnlyWithAnOrbitThatIsNoNewer) {
    const struct {
        const char* line;
        int result;
        bool ready;
        double clockM, highRateM;
    } steps[] = {
        {"1062 0 2111 10.0 G05 0 0.5", 0, false, 0.0, 0.0},
        {"1058 0 2111 10.0 G05 0 1.5", 0, false, 1.5, 0.0},
        {"1057 0 2111 10.0 G05 77 1 2 3", 0, true, 1.5, 0.0},
        {"1058 0 2111 15.0 G05 0 2.5", 0, true, 2.5, 0.0},
        {"1062 0 2111 16.0 G05 0 0.5", 0, true, 2.5, 0.5},
        {"! 1058 0 2111 15.0 G05 0 9", -1, true, 2.5, 0.5},
        {"1061 0 2111 15.0 G05 0 9", -1, true, 2.5, 0.5},
        {"1058 0 2111 nan G05 0 9", -1, true, 2.5, 0.5},
        {"", -1, true, 2.5, 0.5},
        {"1057 0 2111 20.0 G05 77 1 2 3", 0, false, 0.0, 0.5},
        {"1058 0 2111 20.0 G05 0 inf", 0, true, 0.0, 0.5},
    };
    // One object takes the steps in turn, so their order matters. The orbit of 20.0 is newer than
    // the clock of 15.0 and clears it, but leaves the high-rate clock. Lines refused with -1
    // change nothing, and a clock of inf counts as 0.
    t_corr corr;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(corr.readLine(step.line), step.result);
        EXPECT_EQ(corr.ready(), step.ready);
        EXPECT_DOUBLE_EQ(corr.dClk * t_CST::c, step.clockM);
        EXPECT_DOUBLE_EQ(corr.hrClk * t_CST::c, step.highRateM);
    }
    EXPECT_EQ(corr.iod, 77);
}

TEST(CorrectionsFile, EachLineIsDeliveredOnceWhenItsTimeHasCome) {
    const t_tempDir dir;
    t_corrFile file(dir.write("corr", "! comment\n1060 0 2111 10.0 G05 77\r\n\n"
                                      "1058 0 2111 10.0 G07 3\n1063 0 2111 20.0 R01 9\n"
                                      "1059 0 2111 20.0 G05 0\n1057 0 2111 30.0 G05 78"));
    QStringList batches;
    QObject::connect(&file, &t_corrFile::newCorrections,
                     [&](const QList<QString>& lines) { batches << QStringList(lines).join('|'); });
    for (const double second : {5.0, 10.0, 10.0, 19.9}) {
        file.syncRead({2111, second});
    }
    // The exact text also shows that calls with nothing new emit no empty batch.
    EXPECT_EQ(batches.join('\n'), "1060 0 2111 10.0 G05 77|1058 0 2111 10.0 G07 3");
    // G07 is missing because its clock line brings no IOD; likewise the 1059 line below does not
    // replace G05's with 0.
    EXPECT_EQ(file.corrIODs(), (std::map<t_prn, int>{{{'G', 5}, 77}}));

    file.syncRead({2112, 0.0});
    file.syncRead({2113, 0.0});
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[1].count('|'), 2);
    EXPECT_EQ(file.corrIODs(), (std::map<t_prn, int>{{{'G', 5}, 78}, {{'R', 1}, 9}}));
    EXPECT_EQ(file.error(), "");

    EXPECT_THAT(t_corrFile(dir.path("absent")).error(), testing::HasSubstr("absent"));
}

} // namespace
