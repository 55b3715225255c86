/*
 * Checks the SP3 and clock RINEX files that the writers leave on disk. Each test passes a list of
 * minutes to the fixture, which feeds the same two satellites to a new writer at each of those
 * times, then reads the files back. Since the writer is gone when the fixture's call returns, a
 * second call in a test acts like a program restart on the files already there. The mode has to be
 * set before the call that should use it.
 */
#include "output/ruxclockrinex.h"
#include "output/ruxsp3.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class ProductFiles : public testing::Test {
protected:
    /// Lets one writer see epochs that lie some minutes after Thursday 13:20 of week 1700.
    template <typename Writer>
    void write(const QString& name, const QString& intr, int sampl, std::vector<double> minutes) {
        Writer writer({dir.path(name), intr, sampl, mode,
                       [this](const std::string& text) { failures.push_back(text); },
                       [this](const std::string& text) { notices.push_back(text); }});
        // G01 comes after R02 to show whether a writer sorts, and its coordinate of 1e30 does not
        // fit an SP3 column. Its clock of 0.0 is still a value that clock RINEX writes.
        const t_productRecord records[] = {{{'R', 2}, {1e3, -2e3, 26560e3}, -0.000123},
                                           {{'G', 1}, {1e30, 0.0, 0.0}, 0.0}};
        for (const double minute : minutes) {
            writer.write(ruxTime("2012-08-09T13:20:00") + minute * 60.0, records);
        }
    }

    t_tempDir dir;
    t_outputFile::e_mode mode = t_outputFile::e_mode::truncate;
    std::vector<std::string> failures;
    std::vector<std::string> notices;
};

TEST_F(ProductFiles, Sp3ListsEverySatelliteAtEveryEpochOfTheGrid) {
    write<ruxSP3>("orb${GPSWD}.a.sp3", "1 day", 300, {0, 0, 2, 10});
    const std::string text = dir.read("orb17004.a.sp3");
    const std::vector<std::string> lines = splitLines(text);
    // 22 header lines, three epochs of one time line plus 56 satellites (G01 to G32, R01 to R24),
    // and EOF. The repeated 13:20 and the off-grid 13:22 add nothing, while 13:25 is filled in
    // without data, so R02's position appears only twice.
    ASSERT_EQ(lines.size(), 22U + 3 * 57 + 1);
    EXPECT_EQ(lines[0], "#cP2012 08 09 13 20  0.00000000     288 ORBIT IGS08 HLM  IGS");
    EXPECT_EQ(lines[1], "## 1700 393600.00000000   300.00000000 56148 0.5555555555556");
    EXPECT_EQ(lines[22], "*  2012 08 09 13 20 00.00000000");
    EXPECT_EQ(lines[23], "PG01      0.000000      0.000000      0.000000 999999.999999");
    EXPECT_EQ(lines[56], "PR02      1.000000     -2.000000  26560.000000   -123.000000");
    EXPECT_EQ(lines[79], "*  2012 08 09 13 25 00.00000000");
    EXPECT_EQ(countOf(text, "26560.000000"), 2);
    EXPECT_EQ(lines.back(), "EOF");
}

TEST_F(ProductFiles, EachFileStartsAtItsOwnFirstEpochAndALateEpochEmptiesNone) {
    // The times are 13:20, 13:32, 13:21 and 13:33, so the writer goes back to the first file and
    // then again to the second. Even in truncate mode, going back must keep what the file holds
    // and move its EOF to the new end.
    write<ruxSP3>("orb.sp3", "15 min", 60, {0, 12, 1, 13});
    EXPECT_THAT(dir.names(), ElementsAre("orb_N15.sp3", "orb_N30.sp3"));
    for (const QString& name : dir.names()) {
        const std::string text = dir.read(name);
        EXPECT_EQ(countOf(text, "\n*  "), 2);
        EXPECT_EQ(countOf(text, "EOF"), 1);
        EXPECT_THAT(text, HasSubstr("      15 ORBIT"));
    }
}

TEST_F(ProductFiles, AnAppendedFileHasOneHeaderAndOneEnd) {
    mode = t_outputFile::e_mode::append;
    write<ruxSP3>("orb", "1 hour", 60, {0});
    write<ruxSP3>("orb", "1 hour", 60, {1});
    const std::string text = dir.read("orb_N");
    EXPECT_EQ(splitLines(text).size(), 22U + 2 * 57 + 1);
    EXPECT_THAT(text, EndsWith("999999.999999\nEOF\n"));

    dir.write("orb_N", text.substr(0, text.size() - 100)); // as a kill may leave it
    // The cut takes EOF, the R24 line and part of R23, leaving epoch 13:21 incomplete. The writer
    // must drop that remainder and write the epoch anew, not count it as the last one.
    write<ruxSP3>("orb", "1 hour", 60, {1});
    EXPECT_EQ(dir.read("orb_N"), text);
}

TEST_F(ProductFiles, EachFileTakesOnlyEpochsLaterThanItsLast) {
    mode = t_outputFile::e_mode::append;
    // A source that steps back, then a restart whose source resends what the file has.
    write<ruxSP3>("orb", "1 hour", 60, {0, 2, 1, 3});
    write<ruxSP3>("orb", "1 hour", 60, {2, 3, 4});
    write<ruxClockRinex>("c.clk", "1 hour", 60, {0, 2, 1, 3});
    write<ruxClockRinex>("c.clk", "1 hour", 60, {2, 3, 4});
    const auto minutesOf = [](const std::string& text, std::string_view epochStart) {
        std::vector<std::string> minutes;
        for (const std::string& line : splitLines(text)) {
            if (line.starts_with(epochStart)) {
                minutes.push_back(line.substr(line.find("13 2"), 5));
            }
        }
        return minutes;
    };
    // 13:21 is here because SP3 filled it in when 13:22 arrived, so the real 13:21 came too late.
    // Clock RINEX fills no gaps and therefore lacks it.
    EXPECT_THAT(minutesOf(dir.read("orb_N"), "*  "),
                ElementsAre("13 20", "13 21", "13 22", "13 23", "13 24"));
    EXPECT_THAT(minutesOf(dir.read("c_N.clk"), "AS R02"),
                ElementsAre("13 20", "13 22", "13 23", "13 24"));
    EXPECT_THAT(notices, testing::Contains(HasSubstr("orb_N: epoch 2012-08-09 13:21:00.0 not "
                                                     "later than the last of the file, skipped")));
    EXPECT_THAT(failures, testing::IsEmpty());
}

TEST_F(ProductFiles, ClockRinexHoldsTheSampledClocks) {
    write<ruxClockRinex>("c.clk", "1 day", 30, {0.25, 0.5, 1});
    const std::vector<std::string> lines = splitLines(dir.read("c.clk"));
    // 11 header lines and two satellites at 13:20:30 and 13:21:00; 13:20:15 is off the 30 s grid.
    // The records keep the order in which they were passed.
    ASSERT_EQ(lines.size(), 15U);
    EXPECT_THAT(lines[1],
                StartsWith("RUX                                     20120809 132030     PGM"));
    EXPECT_EQ(lines[11], "AS R02  2012 08 09 13 20 30.000000  1   -1.230000000000e-04");
    EXPECT_EQ(lines[12], "AS G01  2012 08 09 13 20 30.000000  1    0.000000000000e+00");
}

TEST_F(ProductFiles, AMissingFolderIsReportedOnce) {
    write<ruxSP3>("absent/orb.sp3", "1 day", 0, {0, 1});
    // Two epochs were written, yet the failure to open the file is passed on once.
    EXPECT_THAT(failures, ElementsAre(HasSubstr("absent/orb.sp3")));
}

} // namespace
