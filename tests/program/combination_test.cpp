// Two correction streams become one, which positions a station and is uploaded.

#include "tests/program/combinedppp.h"
#include "tests/support/madeupstation.h"
#include "tests/support/process.h"
#include "tests/support/rtcm3encoder.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

namespace {

constexpr int kDurationSec = 600;

/// The ephemerides come only once, before the first combined epoch.
std::string recordingOf(const t_madeUpStation& station) {
    std::string raw(kRawFileStart);
    raw += rawBlock(station.start(), "ROVER", "RTCM_3", station.stationFrames());
    for (int second = 0; second < kDurationSec; second += 10) {
        const ruxTime time = station.start() + second;
        raw += rawBlock(time, "ONE", "RTCM_3", station.correctionFrames(time));
        raw += rawBlock(time, "TWO", "RTCM_3", station.correctionFrames(time));
        raw += rawBlock(time, "ROVER", "RTCM_3", encodeMsm(station.observations(time)));
    }
    return raw;
}

TEST(CombinationProgram, DrivesThePppClientAndTheUploads) {
    const t_madeUpStation station;
    for (const char* method : {"Filter", "Single-Epoch"}) {
        SCOPED_TRACE(method);
        const t_tempDir dir;
        dir.write("rux.conf", "combineStreams=\"ONE A 1 \", \"TWO B 1 \", \"INCOMPLETE \"\n"
                              "uploadMountpointsOut=\",,,,IGS08,0,," +
                                  dir.path("combined.clk").toStdString() + "\"\n");
        // An ANTEX file without the satellites, whose positions then stay as they are.
        std::string antex = "START OF ANTENNA";
        antex.insert(0, 60, ' ');
        antex += "\nOTHER           NONE" + std::string(40, ' ') + "TYPE / SERIAL NO\n" +
                 std::string(60, ' ') + "END OF ANTENNA\n";
        const QString antexFile = dir.write("other.atx", antex);
        const t_processResult result = replay(
            dir, dir.write("raw", recordingOf(station)),
            withCombinedPpp(
                {{"cmbMethod", method}, {"logFile", dir.path("log")}, {"pppAntex", antexFile}}));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("antenna")));

        const std::string log = dir.read("log_*");
        const int numEpochs = kDurationSec / 10 - 2; // the last two are still waiting
        EXPECT_EQ(countOf(log, "Combination:"), numEpochs);
        EXPECT_EQ(countOf(dir.read("combined*"), "\nAS "),
                  numEpochs * std::ssize(station.ephemerides()));

        // Each satellite is named once, all in one line, of which the guard of repeats holds
        // back none.
        ASSERT_EQ(countOf(log, "ANTEX: antenna"), 1);
        const std::size_t begin = log.find("ANTEX: antennas of ");
        ASSERT_NE(begin, std::string::npos);
        const std::string line = log.substr(begin, log.find('\n', begin) - begin);
        EXPECT_THAT(line, testing::EndsWith(" not found in " + antexFile.toStdString()));
        for (const auto& eph : station.ephemerides()) {
            EXPECT_EQ(countOf(line, ' ' + eph->prn().toString() + ' '), 1) << line;
        }

        ASSERT_GE(countOf(log, "  PPP "), numEpochs - 1);
        EXPECT_LT(lastPositionError(log), 0.1);
    }
}

} // namespace
