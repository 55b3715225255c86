/*
 * Runs the program's "Analyze" action on made-up and real observation files and checks the report,
 * the plots and the exit status. The QualityCheck fixture supplies the settings and a temporary
 * directory. A test writes its input there, starts the program as a process of its own and reads
 * the log back. The last two tests call checkSatellite and positionDop directly.
 */
#include "reqc/qualitycheck.h"
#include "tests/support/process.h"
#include "tests/support/rinextext.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// A satellite whose codes are off by +-0.3 m and +-0.6 m in turn, and by `offset`.
t_rnxSat satellite(t_prn prn, int epoch, double offset = 0.0) {
    // The sign changes with each epoch, so over an even number of epochs the noise has mean zero
    // and a spread equal to its size.
    const double noise = epoch % 2 == 0 ? 0.3 : -0.3;
    const double range = 2e7;
    // The order must match the type lists in madeUpFile: code, phase, signal strength, second
    // code, second phase. With the range constant, only the code noise and `offset` vary.
    return {prn,
            {{range + noise + offset},
             {range / t_CST::lambda1 + 500.0},
             {45.0},
             {range + 2.0 * noise},
             {range / t_CST::lambda2, 0, 5}}};
}

/// G01 has a jump of 20 m and a flagged slip, G02 a gap behind which its first phase starts anew,
/// and G03 lacks its second phase for a while. The other systems have no multipath values.
std::string madeUpFile(double interval, int numEpochs) {
    std::string text = rnxHeader(
        3.04,
        {"G    5 C1C L1C S1C C2W L2W", "R    5 C1C L1C S1C C2P L2P", "E    5 C1C L1C S1C C5Q L5Q"},
        interval);
    for (int i = 0; i < numEpochs; ++i) {
        // The jump at epoch 30 is in the first code alone, so it must be found from the data,
        // while the slip at epoch 70 is flagged in the file.
        std::vector<t_rnxSat> sats = {satellite({'G', 1}, i, i < 30 ? 0.0 : 20.0),
                                      satellite({'R', 1}, i), satellite({'E', 1}, i),
                                      satellite({'G', 3}, i), satellite({'G', 2}, i)};
        sats[0].obs[1].lli = sats[0].obs[4].lli = i == 70 ? 1 : 0;
        // Index 3 is G03 and index 4 is G02, which stands last so that pop_back() can remove it.
        if (i == 40 || i == 41) {
            sats[3].obs[4] = {};
            sats.pop_back();
        } else if (i > 41) {
            sats[4].obs[1].value += 1000.0;
        }
        text += rnxEpochText(3.0, i * interval, sats);
    }
    return text;
}

class QualityCheck : public testing::Test {
protected:
    t_keys keys(const QString& obsFile) const {
        return {{"reqcAction", "Analyze"},
                {"reqcObsFile", obsFile},
                {"reqcOutLogFile", dir.path("log")},
                {"reqcPlotDir", dir.path()}};
    }

    double reported(const std::string& label) const {
        const std::string log = dir.read("log");
        // std::stod skips the blanks behind the label. The first match counts, so with several
        // files in the log the first report is read.
        return std::stod(log.substr(log.find(label) + label.size()));
    }

    t_tempDir dir;
};

} // namespace

TEST_F(QualityCheck, ReportsWhatWasPutIntoAFile) {
    ASSERT_EQ(runRux(dir, keys(dir.write("site.obs", madeUpFile(30.0, 80)))).status, 0);
    // The last epoch is 79 * 30 s = 39 min 30 s. The 316 is 4 * 80 less two epochs without G02 and
    // two without G03's second phase.
    EXPECT_THAT(dir.read("log"), HasSubstr("site.obs\n"
                                           "Marker name:     SITE\n"
                                           "Receiver:        \n"
                                           "Antenna:         \n"
                                           "Start time:      2024-03-01 00:00:00.000\n"
                                           "End time:        2024-03-01 00:39:30.000\n"
                                           "Interval:        30\n"
                                           "# Sat.:          4\n"
                                           "# Obs.:          316\n"
                                           "# Slips (file):  1\n"
                                           "# Slips (found): 1\n"));
    // The windows across G02's gap have two means and so lose one more degree of freedom.
    const double sampleFactor = std::sqrt(20.0 / 19.0);
    EXPECT_NEAR(reported("Mean MP1:"), 0.3 * sampleFactor, 0.004);
    EXPECT_NEAR(reported("Mean MP2:"), 0.6 * sampleFactor, 0.004);
    // RINEX maps 45 dB-Hz to its scale of 1 to 9 by 45 / 6 = 7.5, cut to 7.
    EXPECT_EQ(reported("Mean SNR1:"), 7.0);
    // A plot directory is set, but without a display no plots are drawn.
    EXPECT_EQ(dir.names("*.png").size(), 0);
}

TEST_F(QualityCheck, GoesOnBehindADamagedFileAndCopesWithFewEpochs) {
    dir.write("a.obs", madeUpFile(30.0, 2) + "garbage\n");
    dir.write("b.obs", madeUpFile(900.0, 2));
    const t_processResult result = runRux(dir, keys(dir.path("*.obs")));
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(dir.read("log"), HasSubstr("a.obs\nException t_rnxObsFile: "));
    // The one nan is from b.obs, since the report of a.obs has the exception in place of its
    // values.
    EXPECT_EQ(countOf(dir.read("log"), "Mean MP1:        nan\n"), 1);
}

TEST_F(QualityCheck, WithADisplayEndsOnlyWhenThePlotsAreSaved) {
    t_keys settings = keys(dir.write("site.obs", madeUpFile(30.0, 80)));
    const auto run = [&] {
        // Qt's offscreen platform needs no display server, so ":0" need not exist.
        return runProcess(ruxProgram(),
                          ruxArguments(dir, settings) << "--display"
                                                      << ":0",
                          {"QT_QPA_PLATFORM=offscreen"});
    };
    EXPECT_EQ(run().status, 0);
    EXPECT_THAT(dir.names("*.png"), testing::ElementsAre("site_A.png", "site_M.png", "site_S.png"));

    // The later entry for a key wins, and `run` sees it because it captures by reference.
    settings.emplace_back("reqcPlotDir", dir.path("absent"));
    EXPECT_EQ(run().status, 1);
    EXPECT_THAT(dir.read("log"), HasSubstr("absent/site_M.png"));
}

TEST_F(QualityCheck, SavesThePlotsAlsoWhenTheDisplayCannotBeOpened) {
    const t_processResult result = runProcess(
        ruxProgram(), ruxArguments(dir, keys(dir.write("site.obs", madeUpFile(30.0, 80))))
                          << "--display"
                          << ":97");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(dir.names("*.png").size(), 3);
}

TEST_F(QualityCheck, ARealStationHasDecimetresOfMultipath) {
    REQUIRE_TEST_DATA();
    ASSERT_EQ(runRux(dir, keys(unpackedTestData("esbc/esbc_00-12.obs.gz", dir))).status, 0);
    EXPECT_NEAR(reported("Mean MP1:"), 0.275, 0.075);
    EXPECT_NEAR(reported("Mean MP2:"), 0.275, 0.075);
}

TEST(SatelliteCheck, AtTenHertzOnlyAMissingEpochIsAGap) {
    const t_windowScheme scheme(0.1);
    std::vector<t_oneObs> records;
    for (int i = 0; i < 6400; ++i) {
        // Most multiples of 0.1 s are inexact in binary, so the spacing varies by rounding, which
        // must not pass for a gap.
        if (i != 6100) {
            records.push_back({rnxTime(i / 10.0), {{{.hasPhase = true, .SNR = 7, .MP = {}}, {}}}});
        }
    }
    t_plotData plots;
    checkSatellite(
        {'G', 1}, records, scheme, [](const ruxTime&) { return std::nullopt; }, plots);
    const t_availData& availability = plots.availability.at({'G', 1});
    EXPECT_EQ(availability.L1ok.size(), 1);
    EXPECT_EQ(availability.L1gap.size(), 1);
    // There is no second frequency, no multipath value and no satellite position to give an
    // elevation.
    EXPECT_EQ(availability.L2gap.size() + plots.MP1.size() + availability.eleDeg.size(), 0);
}

TEST(PositionDop, IsZeroUnlessTheGeometryFixesAPosition) {
    const Vector3 station(6e6, 0.0, 0.0);
    std::vector<Vector3> satellites;
    for (const Vector3& corner :
         {Vector3(1, 1, 1), Vector3(1, -1, -1), Vector3(-1, 1, -1), Vector3(-1, -1, 1)}) {
        EXPECT_EQ(positionDop(station, satellites), 0.0);
        satellites.emplace_back(station + 1e7 * corner);
    }
    // The four directions sum to zero, so the normal matrix is diagonal with 4/3 for each
    // coordinate, and sqrt(3 * 3/4) = 1.5.
    EXPECT_NEAR(positionDop(station, satellites), 1.5, 1e-9);
    // Four entries with three distinct directions make the matrix singular.
    satellites[3] = satellites[0];
    EXPECT_EQ(positionDop(station, satellites), 0.0);
}
