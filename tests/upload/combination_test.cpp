/*
 * Feeds a combiner with correction lines of made-up centres and checks the satellites, orbits and
 * clocks it hands back, its log and the text made from the results. The Combination fixture holds
 * the ephemeris store, the log and the results by second; a test calls start(), then send() for
 * its lines, then finish(), whose later line makes the waiting epochs go out. MadeUpCentres adds a
 * known truth, from which it derives what a centre sends and against which it measures the
 * outcome. A line names its ephemeris by the IOD, so the store has to hold that ephemeris while
 * the line is in use.
 */
#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "corrections/corrlines.h"
#include "corrections/ephstore.h"
#include "ppp/kalman.h"
#include "ppp/pppcorrections.h"
#include "support/numbertext.h"
#include "tests/support/files.h"
#include "tests/support/sampleephemerides.h"
#include "upload/cmboutput.h"
#include "upload/combiner.h"
#include "upload/rtnet.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;

// A Wednesday, so this is second 3 * 86400 + 43260 = 302460 of its GPS week, the number expected
// in the published line below.
const ruxTime kStart("2024-03-13T12:01:00");
const std::vector<cmbAC> kThreeCentres = {{"A", "A"}, {"B", "B"}, {"C", "C"}};
constexpr t_prn G01 = {'G', 1};
constexpr t_prn G02 = {'G', 2};
constexpr t_prn G03 = {'G', 3};

/// A combiner, its ephemerides, and all that it has put out.
class Combination : public testing::Test {
protected:
    Combination() {
        for (const t_prn prn : combinedSatellites(true)) {
            if (prn.system == 'G') {
                store.put(std::make_shared<t_ephGPS>(sampleGps(prn.number, kStart, 45), kStart));
            } else {
                store.put(std::make_shared<t_ephGlo>(sampleGlonass(prn.number, kStart), kStart));
            }
        }
    }

    // Has to come before the first send(), which uses the combiner made here. The results are kept
    // under whole seconds since kStart, so a second result for the same epoch would replace the
    // first.
    void start(const t_cmbOptions& options) {
        _combiner.emplace(
            options, store, [this](const std::string& text) { log += text + '\n'; },
            [this](const ruxTime& time, const t_cmbResults& results) {
                epochs[static_cast<int>(time - kStart)] = results;
            });
    }

    // Goes through the text form of a correction line, head and body, so the combiner's reading of
    // lines is tested along with its arithmetic. Fields of values that a test leaves out keep
    // their defaults.
    void send(const char* centre, int second, t_prn prn, const ClockOrbit::t_satellite& values,
              e_ssrContent content = e_ssrContent::combined) {
        const t_ssrType type = {prn.system, content};
        _combiner->processCorrLine(centre, corrLineHead(type.number(), 0, kStart + second, prn) +
                                               corrLineBody(values, content));
    }

    /// Makes the combiner process every epoch up to this one.
    void finish(int second) { send("A", second + 20, G01, {.IOD = store.find(G01)->last->IOD()}); }

    /// The satellite broadcasts anew, with a clock and an orbit that differ by a metre or so.
    void renewEphemeris(t_prn prn) {
        const t_eph& old = *store.find(prn)->last;
        // A tenth of a metre times the satellite number, in seconds: G10 steps by 1.0 m, the
        // figure looked for in the log.
        const double clockStep = 0.1 * prn.number / t_CST::c;
        if (prn.system == 'G') {
            // Starts from the sample record and not from the old one, so renewing twice raises the
            // IOD twice, 45 to 46 to 47, but does not add up the steps in clock and orbit.
            gpsephemeris record = sampleGps(prn.number, kStart, old.IOD() + 1);
            record.kepler.af0 += clockStep;
            // An angle in radians: at the 26,560 km of a GPS orbit it moves the satellite by about
            // 1.1 m along its track.
            record.kepler.M0 += 4e-8;
            ASSERT_TRUE(store.put(std::make_shared<t_ephGPS>(record, kStart)));
            return;
        }
        // The new GLONASS record is valid half an hour later. Its state is computed from the old
        // ephemeris at that time, so that it continues the same orbit but for the small offset
        // added below.
        const ruxTime toc = old.TOC() + 1800.0;
        const t_satState state = old.position(toc).value();
        glonassephemeris record = sampleGlonass(prn.number, toc);
        // In a GLONASS record tau has the opposite sign of the clock offset. The new clock is thus
        // the old one at that time less clockStep.
        record.tau = clockStep - state.clock;
        // GLONASS records hold kilometres and kilometres per second, while t_satState holds
        // metres.
        const Vector3 km = (state.position + Vector3(0.5, 0.5, 0.5)) / 1000.0;
        const Vector3 kmPerSec = state.velocity / 1000.0;
        std::tie(record.xPos, record.yPos, record.zPos) = std::tuple(km.x(), km.y(), km.z());
        std::tie(record.xVel, record.yVel, record.zVel) =
            std::tuple(kmPerSec.x(), kmPerSec.y(), kmPerSec.z());
        ASSERT_TRUE(store.put(std::make_shared<t_ephGlo>(record, toc)));
    }

    t_ephStore store;
    std::string log;
    std::map<int, t_cmbResults> epochs; ///< by the seconds since kStart

private:
    // Declared last and so destroyed first, while the store, the log and the results that its
    // callbacks write to still exist.
    std::optional<t_combiner> _combiner;
};

/// Three centres that know the true orbits and clocks. Each adds its own time scale, a bias for
/// each satellite and some noise. B sends orbits and clocks apart, C has no GLONASS.
class MadeUpCentres : public Combination, public testing::WithParamInterface<bool> {
protected:
    static constexpr int kRenewalSec = 1800;
    // Late enough for all three centres to have taken up the new ephemerides, the last of them at
    // 1920 s.
    static constexpr int kOutlierSec = 2400;
    static constexpr t_prn kOutlier = {'G', 7};

    // Taken from the first ephemerides even after the renewal, so the truth has no jump when the
    // broadcast data change. It differs from the broadcast by a fixed vector and by a clock that
    // swings by 2 m, with a phase of its own for each satellite.
    t_satState truth(t_prn prn, int second) const {
        t_satState state = _first.find(prn)->last->position(kStart + second).value();
        state.position += Vector3(0.3, -0.2, 0.4);
        state.clock += 2.0 * std::sin(prn.number + prn.system + second / 900.0) / t_CST::c;
        return state;
    }

    void sendEpoch(int centre, int second) {
        const char* const name = std::array{"A", "B", "C"}[centre];
        // Each centre takes up the new ephemerides in its own time.
        const bool usesFirst = second < kRenewalSec + 60 * centre;
        // A changes to the new ephemerides at 1800 s, B at 1860 s and C at 1920 s, so for two
        // minutes the combiner has to bring together corrections that refer to different ones.
        for (const t_prn prn : combinedSatellites(centre != 2)) {
            const t_eph& eph = *(usesFirst ? _first : store).find(prn)->last;
            const t_satState broadcast = eph.position(kStart + second).value();
            const t_satState real = truth(prn, second);
            // Broadcast minus real, because a correction of the orbit is subtracted from the
            // broadcast position. The clock correction below is added and therefore has the other
            // sign.
            const Vector3 rao = XYZ_to_RSW(broadcast.position, broadcast.velocity,
                                           broadcast.position - real.position);
            // The same for all satellites that a centre sends of one system at one time. It
            // reaches 10 m, far more than the 2 cm allowed in the result, so it must be estimated
            // or differenced away.
            const double timeScale = 10.0 * std::sin(centre + prn.system + second / 100.0);
            // The factors add up to zero over the three centres, and also over A and B alone,
            // which are those that send GLONASS.
            const double bias = std::array{0.05, -0.05, 0.0}[centre] * std::sin(prn.number);
            const double noise = 0.01 * std::sin(1e3 * (centre + 1) * prn.number + second);
            // Five metres against a maxResidual of 0.2, on one satellite of the first centre in
            // one epoch.
            const double blunder =
                centre == 0 && prn == kOutlier && second == kOutlierSec ? 5.0 : 0.0;
            const ClockOrbit::t_satellite values = {.IOD = eph.IOD(),
                                                    .deltaRadial = rao[0],
                                                    .deltaAlongTrack = rao[1],
                                                    .deltaCrossTrack = rao[2],
                                                    .deltaClockC0 =
                                                        (real.clock - broadcast.clock) * t_CST::c +
                                                        timeScale + bias + noise + blunder};
            // The orbit has to go first: a clock without an orbit is not used, as
            // UsesOnlyLinesThatFitAndWaitsTwoIntervals shows.
            if (centre == 1) {
                send(name, second, prn, values, e_ssrContent::orbit);
            }
            send(name, second, prn, values,
                 centre == 1 ? e_ssrContent::clock : e_ssrContent::combined);
        }
    }

    /// The largest error [m] of a system's clocks, once their mean is removed. Checks the orbits.
    double clockError(int second, char system) const {
        // Callers check the number of satellites first, since an empty list would have neither a
        // mean nor a smallest element.
        std::vector<double> errors;
        for (const auto& [prn, corr] : epochs.at(second)) {
            if (prn.system == system) {
                const ruxTime time = kStart + second;
                const t_satState state =
                    applyCorr(time, corr, corr.eph->position(time).value()).value();
                const t_satState real = truth(prn, second);
                EXPECT_LT((state.position - real.position).norm(), 0.002);
                errors.push_back((state.clock - real.clock) * t_CST::c);
            }
        }
        // The time scale of the combined clocks is arbitrary, so a part common to the whole system
        // is no error. Errors of 1.00, 1.01 and 1.03 m have the mean 1.013 and give 0.017.
        const double mean =
            std::reduce(errors.begin(), errors.end()) / static_cast<double>(errors.size());
        const auto [lowest, highest] = std::ranges::minmax(errors);
        return std::max(mean - lowest, highest - mean);
    }

private:
    // Copied when the base class has filled the store and before any test renews it. truth() and
    // the centres that have not yet changed over depend on these ephemerides.
    const t_ephStore _first = store;
};

TEST_P(MadeUpCentres, GiveTheTrueClocksForAnHour) {
    const bool singleEpoch = GetParam();
    start({.centres = kThreeCentres,
           .singleEpoch = singleEpoch,
           .useGlonass = true,
           .maxResidual = 0.2});
    for (int second = 0; second <= 3600; second += 10) {
        for (int pass = 0; pass < 2; ++pass) { // uploads repeat their messages
            for (int centre = 0; centre < 3; ++centre) {
                sendEpoch(centre, second);
            }
            // The renewal falls between the two passes of second 1790. The repeated lines thus
            // still carry the old IOD when the store already has a newer ephemeris, and they must
            // be matched all the same.
            if (pass == 0 && second == kRenewalSec - 10) {
                std::ranges::for_each(combinedSatellites(true),
                                      [this](t_prn prn) { renewEphemeris(prn); });
            }
        }
    }
    finish(3600);

    // From 0 to 3600 s in steps of 10 s, both ends included.
    ASSERT_EQ(epochs.size(), 361U);
    for (const auto& [second, results] : epochs) {
        // Without the master's clock, the single-epoch method has no datum for the satellite.
        ASSERT_EQ(results.size(), singleEpoch && second == kOutlierSec ? 55U : 56U) << second;
        ASSERT_LT(clockError(second, 'G'), 0.02) << second;
        ASSERT_LT(clockError(second, 'R'), 0.02) << second;
    }
    // The blunder is sent in both passes but must be reported once: a repeated line replaces the
    // earlier one and does not add a second observation.
    EXPECT_EQ(countOf(log, "Outlier"), 1);
    EXPECT_THAT(log, HasSubstr(" A G07  Outlier\n"));
    EXPECT_THAT(log, HasSubstr("switch corr G10  45 ->  46   1.0"));
}

INSTANTIATE_TEST_SUITE_P(Methods, MadeUpCentres, testing::Bool(), [](const auto& single) {
    return single.param ? "SingleEpoch" : "Filter";
});

TEST_F(Combination, TheFilterAgreesWithTheDenseUpdate) {
    start({.centres = {{"A", "A"}, {"B", "B"}}});
    // The columns: A, A G01, A G02, B, B G01, B G02, G01, G02.
    const Matrix design{{1, 1, 0, 0, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 0, 0, 1},
                        {0, 0, 0, 1, 1, 0, 1, 0}, {0, 0, 0, 1, 0, 1, 0, 1},
                        {0, 0, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 1, 0, 0, 0},
                        {0, 0, 1, 0, 0, 1, 0, 0}};
    // The first four rows are observations, clock = centre + centre's satellite offset +
    // satellite. The last three are constraints: the satellite clocks add up to zero, and so do
    // the offsets of A and B for G01 and for G02. Hence their zeros in clocks and their weight of
    // 1e6, a sigma of 1 mm against the 5 cm of weight 400.
    const ColumnVector weights{{400, 400, 400, 400, 1e6, 1e6, 1e6}};
    const ColumnVector clocks{{1.25, -0.5, 7.0, 5.5, 0, 0, 0}};
    // The variances before the first epoch, in the order of the columns. kalman() updates the
    // matrix in place, so after the call its diagonal gives the sigma expected in the log.
    SymmetricMatrix covariance =
        ColumnVector{{1e6, 1e4, 1e4, 1e6, 1e4, 1e4, 1e4, 1e4}}.asDiagonal();
    const ColumnVector expected =
        kalman(design, clocks, DiagonalMatrix(weights), covariance).value();

    // Rows 0 to 3 become A G01, A G02, B G01 and B G02, the order of the first four rows of the
    // design.
    for (int row = 0; row < 4; ++row) {
        send(row < 2 ? "A" : "B", 0, {'G', row % 2 + 1}, {.IOD = 45, .deltaClockC0 = clocks[row]});
    }
    finish(0);
    // Column 7 is G02 and column 3 the offset of B. The centres put G01 above G02 by 1.75 and 1.5
    // m, on average 1.625, and with a zero sum G02 comes out near -0.81 m.
    EXPECT_NEAR(epochs.at(0).at(G02).dClk * t_CST::c, expected[7], 1e-6);
    EXPECT_THAT(log, HasSubstr(formatText(
                         "2024-03-13 12:01:00.000 AC offset GPS B        %8.4f     +- %8.4f\n",
                         expected[3], std::sqrt(covariance(3, 3)))));
}

TEST_F(Combination, UsesOnlyLinesThatFitAndWaitsTwoIntervals) {
    start({.centres = {{"A", "A"}}, .singleEpoch = true});
    send("A", 0, G01, {.IOD = 45, .deltaClockC0 = 9.0});
    send("A", 0, G01, {.IOD = 45, .deltaClockC0 = 1.5}); // replaces the first
    // These four lines fail on one point each: a centre that is not in the options, a time between
    // the 10 s epochs, an IOD that the store does not have, and GLONASS without useGlonass.
    send("X", 0, G02, {.IOD = 45});
    send("A", 5, G02, {.IOD = 45});
    send("A", 0, G02, {.IOD = 44});
    send("A", 0, {'R', 1}, {.IOD = store.find({'R', 1})->last->IOD()});
    store.put(std::make_shared<t_ephGPS>(sampleGps(3, kStart, 0), kStart));
    send("A", 0, G03, {}, e_ssrContent::clock); // no orbit, although the IOD 0 would fit
    // The store gets an ephemeris for G33 too, so it is the satellite number and not a missing
    // ephemeris that keeps the line out.
    store.put(std::make_shared<t_ephGPS>(sampleGps(33, kStart, 45), kStart));
    send("A", 0, {'G', 33}, {.IOD = 45});
    // One interval later is not enough to release second 0, as the next check shows.
    send("A", 10, G01, {.IOD = 45});
    EXPECT_TRUE(epochs.empty());

    // Sends a line for second 20, two intervals after second 0, which is thereby processed.
    // finish(10) does the same with second 30, and the epoch of second 20 is still waiting when
    // the test ends.
    finish(0);
    send("A", 0, G02, {.IOD = 45}); // too late
    finish(10);
    ASSERT_THAT(epochs, ElementsAre(Key(0), Key(10)));
    ASSERT_THAT(epochs[0], ElementsAre(Key(G01)));
    EXPECT_THAT(log,
                testing::StartsWith("\nCombination:\n------------------------------\nA: 1\n"
                                    "2024-03-13 12:01:00.000 Maximum Residuum 0.000 A G01  OK\n"
                                    "2024-03-13 12:01:00.000 A G01 dClk =  1.500 res = "));
    EXPECT_THAT(log, HasSubstr("12:01:00.000 Full Clock G01    45      -374"));
}

TEST_F(Combination, DropsStrayOrbitsLoneSatellitesAndLostEphemerides) {
    start({.centres = kThreeCentres});
    // The radial values 0, 0 and 0.9 have the mean 0.3, so C is off by 0.6 and is reported, while
    // A and B are off by 0.3 and stay. G01 still has two centres and is combined; G02, sent below
    // by A alone, is not.
    for (const char* centre : {"A", "B", "C"}) {
        send(centre, 0, G01, {.IOD = 45, .deltaRadial = *centre == 'C' ? 0.9 : 0.0});
        send(centre, 0, G03, {.IOD = 45});
    }
    send("A", 0, G02, {.IOD = 45});
    // One renewal would leave the ephemeris with IOD 45 within reach, as in the hour-long test.
    // After the second it is gone, and the G03 lines of all three centres lose their reference,
    // which gives three messages.
    renewEphemeris(G03);
    renewEphemeris(G03);
    finish(0);
    EXPECT_THAT(epochs.at(0), ElementsAre(Key(G01)));
    EXPECT_THAT(log, HasSubstr("12:01:00.000 Orbit Outlier: C G01 45 0.6\n"));
    EXPECT_EQ(countOf(log, "checkOrbit: missing eph (deleted) G03\n"), 3);
}

TEST_F(Combination, TheTenthEpochWithoutTheMasterGetsANewOne) {
    start({.centres = kThreeCentres});
    // A, the first centre of the list and so the master, sends nothing. The lines of second 110
    // release the epochs up to 90: those from 0 to 80 are the nine skipped ones, and 90 is the
    // tenth.
    for (int second = 0; second <= 110; second += 10) {
        send("C", second, G01, {.IOD = 45, .deltaRadial = 0.1});
        send("B", second, G01, {.IOD = 45, .deltaRadial = 0.2});
    }
    EXPECT_EQ(countOf(log, "Missing Master, Epoch skipped\n"), 9);
    EXPECT_THAT(log, HasSubstr("Switching Master AC A --> B 2024-03-13 12:02:30.000\n"));
    ASSERT_THAT(epochs, ElementsAre(Key(90)));
    // The orbit is that of the new master B. It is neither the 0.1 of C, although C sends first,
    // nor the mean of 0.15.
    EXPECT_EQ(epochs[90].at(G01).rao[0], 0.2);
}

TEST_F(Combination, PublishesOnlyCorrectionsThatCanBeApplied) {
    start({.centres = {{"A", "A"}}, .singleEpoch = true});
    send("A", 0, G01, {.IOD = 45, .deltaRadial = 1.0, .deltaClockC0 = 3.0});
    // With 25 m along the track, G02 has to be missing from both outputs, while G01 with 1 m is
    // published.
    send("A", 0, G02, {.IOD = 45, .deltaAlongTrack = 25.0});
    finish(0);
    const t_cmbOutput output = dumpResults(kStart, epochs.at(0), nullptr);
    EXPECT_THAT(
        output.corrLines,
        ElementsAre(
            "1060 0 2305 302460.0 G01    45      3.000    1.000    0.000    0.000      0.00000 "
            "   0.00000    0.00000    0.00000      0.00000     0.00000    0.00000    0.00000 "
            "INTERNAL"));
    EXPECT_THAT(output.rtnetText, testing::StartsWith("*  2024  3 13 12  1   0.00000000 \nPG01"));

    // Reads the text back with the reader that the upload uses, so writer and reader are checked
    // against each other.
    const std::vector<t_rtnetEpoch> read = t_rtnetReader().read(output.rtnetText);
    ASSERT_EQ(read.at(0).satellites.size(), 1U);
    const t_rtnetSatellite& satellite = read[0].satellites[0];
    const t_eph& eph = *store.find(G01)->last;
    // A radial correction of 1 m is subtracted, so the published satellite is 1 m closer to the
    // centre of the Earth than the broadcast one. The later position belongs to 60 s after the
    // epoch and keeps the same distance from the broadcast.
    EXPECT_NEAR(eph.position(kStart)->position.norm() - satellite.position.norm(), 1.0, 0.002);
    EXPECT_NEAR((eph.position(kStart + 60.0)->position - satellite.laterPosition).norm(), 1.0,
                0.002);
    // The text holds the clock without its relativistic part, which stands in a field of its own.
    // Their sum is to be compared with the broadcast clock.
    EXPECT_NEAR((satellite.clock + satellite.relativity - eph.position(kStart)->clock) * t_CST::c,
                3.0, 0.001);
}

} // namespace
