// A replay through the midnight at which the GPS day, the week and the year turn at once.

#include "tests/program/combinedppp.h"
#include "tests/support/madeupstation.h"
#include "tests/support/process.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

namespace {

using testing::UnorderedElementsAre;

// Together 30 * 10 = 300 s on each side of midnight, which are the five minutes before and after
// it.
constexpr int kStepSec = 10;
constexpr int kEpochsEachSide = 30;

// Input and output have separate directories, so that a listing of `_out` shows nothing but what
// the program wrote.
class NewYear : public testing::Test {
protected:
    /// From Saturday 23:55 in week 2242 to Sunday 00:05 in week 2243.
    void replayWith(t_keys keys) {
        keys.emplace_back("rnxPath", _out.path());
        // The start plus 599 s, which is 00:04:59.
        const ruxTime lastSecond = _station.start() + (2 * kEpochsEachSide * kStepSec - 1);
        // Blocks must follow each other in time, so "old" goes first and "new" last. The station's
        // file loses its start because the joined one gets a single start below.
        const std::string raw = rawBlock(_station.start(), "BYTES", "ZERO", "old") +
                                _station.rawFile(2 * kEpochsEachSide * kStepSec, kStepSec)
                                    .substr(kRawFileStart.size()) +
                                rawBlock(lastSecond, "BYTES", "ZERO", "new");
        const t_processResult result =
            replay(_input, _input.write("raw", std::string(kRawFileStart) + raw), keys);
        ASSERT_EQ(result.status, 0) << result.err;
    }

    int numSatellites() const { return static_cast<int>(_station.ephemerides().size()); }

    const t_madeUpStation _station{"GR", ruxTime("2022-12-31T23:55:00")};
    t_tempDir _input;
    t_tempDir _out;
};

TEST_F(NewYear, EveryFileEndsWithItsYear) {
    const std::string folder = _out.path().toStdString();
    // The placeholder becomes the week and the day of the week: 22426 for Saturday of week 2242,
    // 22430 for Sunday of week 2243.
    _input.write("rux.conf", "uploadMountpointsOut=\",,,,IGS08,0," + folder + "/up${GPSWD}.sp3," +
                                 folder + "/up${GPSWD}.clk\"\n");
    replayWith({{"rnxIntr", "15 min"},
                {"ephPath", _out.path()},
                {"ephIntr", "1 day"},
                {"ephV3", "2"},
                {"corrPath", _out.path()},
                {"corrIntr", "1 hour"},
                {"uploadIntr", "1 day"},
                {"uploadSamplSp3", "1"},
                {"outFile", _out.path("feed")}});

    // The match is exact, so a missing file and an unexpected one both fail. In the names, 365 and
    // 001 are days of the year, and the letters X and A the hours 23 and 0.
    EXPECT_THAT(_out.names(),
                UnorderedElementsAre("ROVE365X45.22O", "ROVE001A00.23O", "BRDC3650.22P",
                                     "BRDC0010.23P", "ONE365X.22C", "ONE001A.23C", "TWO365X.22C",
                                     "TWO001A.23C", "up22426.sp3", "up22430.sp3", "up22426.clk",
                                     "up22430.clk", "BYTES_221231", "BYTES_230101", "feed"));
    struct t_content {
        const char* file;
        const char* text;
        int count;
    };
    // One line for each satellite and epoch on either side of midnight.
    const int numLines = kEpochsEachSide * numSatellites();
    // The seconds before midnight run from 604500 to 604790, so " 2242 604" finds them all. Orbits
    // come once a minute: 23:56 to 23:59 make 4 and 00:00 to 00:04 make 5. The new year's
    // navigation file also holds ephemerides dated 2022, as these are still in use after midnight.
    const t_content contents[] = {
        {"ROVE365X45.22O", "\n 22 12 31 23 5", kEpochsEachSide},
        {"ROVE001A00.23O", "\n 23 01 01 00 0", kEpochsEachSide},
        {"ROVE001A00.23O", "  2023     1     1     0     0    0.0000000     GPS", 1},
        {"BRDC3650.22P", " 2022 12 31 23 ", numSatellites()},
        {"BRDC0010.23P", " 2022 12 31 23 ", numSatellites()},
        {"ONE365X.22C", " 2242 604", numLines},
        {"ONE001A.23C", " 2243 ", numLines},
        {"feed", " 2242 604", numLines},
        {"feed", " 2243 ", numLines},
        // The upload begins after the first ephemerides have passed, and so loses an epoch.
        {"up22426.sp3", "\n*  2022 12 31 23 5", 4},
        {"up22430.sp3", "\n*  2023 01 01 00 0", 5},
        {"up22430.sp3", "\n## 2243      0.00000000    60.00000000 59945 0.0000000000000\n", 1},
        {"up22426.clk", "  2022 12 31 23 5", kEpochsEachSide - 1},
        {"up22430.clk", "  2023 01 01 00 0", kEpochsEachSide},
        {"BYTES_221231", "old", 1},
        {"BYTES_230101", "new", 1},
    };
    for (const auto& [file, text, count] : contents) {
        EXPECT_EQ(countOf(_out.read(file), text), count) << file << ": " << text;
    }
}

// Combines both correction streams and positions the station with the result, while the date
// changes.
TEST_F(NewYear, TheCombinationAndThePositionsGoOn) {
    _input.write("rux.conf", "combineStreams=\"ONE A 1\", \"TWO B 1\"\n");
    replayWith(withCombinedPpp({{"logFile", _out.path("log")}, {"nmeaFile", _out.path("nmea")}}));

    // The log is split by day, so this one covers the 30 epochs after midnight.
    const std::string log = _out.read("log_230101");
    EXPECT_EQ(countOf(log, "Combination:"), kEpochsEachSide);
    EXPECT_EQ(countOf(_out.read("nmea"), ",010123,"), kEpochsEachSide);
    // Counts can't be negative, so a sum of 0 means neither an outlier nor a line with the old
    // date.
    EXPECT_EQ(countOf(log, "Outlier") + countOf(log, "\n22-12-31 "), 0);
    EXPECT_LT(lastPositionError(log), 0.1);
}

} // namespace
