// The client and its estimator, fed by a made-up station whose position is known.

#include "app/geodesy.h"
#include "app/ruxapp.h"
#include "ppp/pppsettings.h"
#include "ppp/ruxpppclient.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/madeupstation.h"

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int kIntervalSec = 10;
// Slots in measValues, used to damage single observations.
constexpr int kC1 = obsSlot(e_bandGroup::l1, e_obsKind::code);
constexpr int kL1 = obsSlot(e_bandGroup::l1, e_obsKind::phase);
constexpr int kC2 = obsSlot(e_bandGroup::l2P, e_obsKind::code);

/// Changes the records of an epoch, of which the GPS ones come first.
using t_damage = std::function<void(std::vector<t_obs>&)>;

t_pppOpt preciseOptions() {
    return {.pppMode = true, .usePhase = true, .estTropo = true, .useGlonass = true};
}

// Joins a made-up station to a client and collects the client's log and its position errors. The
// callbacks capture this, so an object must stay where it was built.
struct t_run {
    explicit t_run(const t_pppOpt& opt = preciseOptions(), std::string_view systems = "GR")
        : station(systems),
          client(
              "TEST", opt, [this](const QByteArray& msg, bool) { log += msg.toStdString() + '\n'; },
              reportFailure) {
        QObject::connect(&client, &ruxPPPclient::newPosition,
                         [this](const ruxTime& time, double x, double y, double z) {
                             // Keyed by epoch, so a second position for the same epoch replaces
                             // the first and does not show in the size.
                             errors[time - station.start()] = Vector3(x, y, z) - station.position();
                         });
        for (const t_ephPtr& eph : station.ephemerides()) {
            client.putNewEph(eph);
        }
    }

    void correct(int second) {
        client.slotNewCorrections(station.correctionLines(station.start() + second));
    }

    // The records are made anew for each call, so damage stays within the one epoch.
    void observe(int second, const t_damage& damage = {}) {
        std::vector<t_obs> records = station.observations(station.start() + second);
        if (damage) {
            damage(records);
        }
        for (const t_obs& obs : records) {
            client.putNewObs(obs);
        }
    }

    /// The epochs from `first` to before `end`, each with its corrections.
    void feed(int first, int end, const t_damage& damage = {}) {
        // Corrections go first so that they are there when the epoch is computed. The client may
        // hold an epoch back, and processHeldEpochs() makes it finish. For example, feed(0, 100)
        // gives ten epochs, 0 to 90.
        for (int second = first; second < end; second += kIntervalSec) {
            correct(second);
            observe(second, damage);
            client.processHeldEpochs();
        }
    }

    // Without a position the error is infinite, so a limit test fails instead of passing on an
    // empty map.
    double lastError() const { return errors.empty() ? INFINITY : errors.rbegin()->second.norm(); }

    t_madeUpStation station;
    std::string log;
    std::map<double, Vector3> errors; ///< by the seconds since the start
    // Declared last: it is built after log and errors, which its callbacks write to, and destroyed
    // before them.
    ruxPPPclient client;
};

class PppClientTest : public AppTest {};

TEST_F(PppClientTest, FindsTheStation) {
    const struct {
        const char* name;
        std::function<void(t_pppOpt&)> change;
        double limit; ///< [m]
    } cases[] = {
        {"static", [](t_pppOpt& opt) { opt.sigCrdP = 0.0; }, 0.04},
        {"kinematic", [](t_pppOpt&) {}, 0.06},
        {"GPS alone", [](t_pppOpt& opt) { opt.useGlonass = false; }, 0.08},
        {"codes alone", [](t_pppOpt& opt) { opt.usePhase = false; }, 1.5},
        {"no corrections", [](t_pppOpt& opt) { opt = {}; }, 5.0},
    };
    for (const auto& [name, change, limit] : cases) {
        t_pppOpt opt = preciseOptions();
        change(opt);
        t_run run(opt);
        run.feed(0, 1200);
        // 1200 s at 10 s give 120 epochs, and each must have a position, the first included.
        EXPECT_EQ(run.errors.size(), 120U) << name;
        EXPECT_LT(run.lastError(), limit) << name;
        EXPECT_THAT(run.log, Not(HasSubstr("Outlier"))) << name;
    }
}

TEST_F(PppClientTest, EstimatesTheGalileoOffset) {
    t_run run({.useGalileo = true}, "GE");
    run.feed(0, 100);
    EXPECT_LT(run.lastError(), 5.0);
    // 30 ns times the speed of light is 8.99 m, so the estimate may start with 8 or 9.
    EXPECT_THAT(run.log, ContainsRegex("RES E.. +P3.*offset  = +(8|9)\\.")); // 30 ns
}

TEST_F(PppClientTest, GivesTheMarkerBelowAnEccentricAntenna) {
    t_pppOpt opt = preciseOptions();
    t_run atAntenna(opt);
    opt.antEccNEU = {0.3, -0.2, 1.5};
    t_run atMarker(opt);
    atAntenna.feed(0, 50);
    atMarker.feed(0, 50);
    // Both runs see the same data, so their common errors cancel and the difference is the
    // eccentricity itself: 0.3 north, -0.2 east, 1.5 up.
    const Vector3 neu = xyz2neu(xyz2ell(t_madeUpStation::position()),
                                atAntenna.errors.at(40) - atMarker.errors.at(40));
    EXPECT_LT((neu - opt.antEccNEU).norm(), 0.01);
}

TEST_F(PppClientTest, OneSlipCostsNoEpoch) {
    const std::vector<t_ephPtr> satellites = t_madeUpStation().ephemerides();
    // The index serves both lists: the records of an epoch come in the order of the ephemerides.
    for (std::size_t slipped = 0; slipped < satellites.size(); ++slipped) {
        const std::string prn = satellites[slipped]->prn().toString();
        t_run run;
        run.feed(0, 100);
        // The shift stays in place from 100 on, as after a real slip. The satellite is neglected
        // once, and the later epochs have to accept the new level: 10 + 5 epochs, one neglect.
        run.feed(100, 150, [slipped](auto& records) { records[slipped].measValues[kL1] += 7.0; });
        EXPECT_EQ(run.errors.size(), 15U) << prn;
        EXPECT_LT(run.lastError(), 0.5) << prn;
        EXPECT_EQ(countOf(run.log, "Neglected PRNs: "), 1) << prn;
        EXPECT_THAT(run.log, ContainsRegex("Neglected PRNs: [^\n]*" + prn));
    }
}

TEST_F(PppClientTest, RecoversFromTwoSlipsAtOnce) {
    t_run run;
    run.feed(0, 600);
    run.feed(600, 900, [](auto& records) {
        records[1].measValues[kL1] += 7.0;
        records[4].measValues[kL1] -= 11.0;
    });
    EXPECT_FALSE(run.errors.contains(600));
    // Epochs 720 to 890 are 18, so the positions must be back without a gap after two minutes. If
    // 720 had none, find() would return the end and the distance would be 0.
    EXPECT_EQ(std::distance(run.errors.find(720), run.errors.end()), 18);
    EXPECT_LT(run.lastError(), 0.5);
}

TEST_F(PppClientTest, WildCodesGiveNoWildPosition) {
    constexpr double kOneMs = t_CST::c * 1e-3;
    // NAN is a float, and the braced list needs one type, hence double{NAN}.
    for (const double error : {kOneMs, -kOneMs, 20.0 * kOneMs, 1e200, double{NAN}}) {
        for (const int satellite : {0, 1, 2, 3, 4}) {
            const t_damage damage = [&](auto& records) {
                // Both codes get the same error, so it stays in full in their ionosphere-free
                // combination, whose factors add up to 1. One millisecond is about 300 km.
                records[satellite].measValues[kC1] += error;
                records[satellite].measValues[kC2] += error;
            };
            t_run run;
            run.feed(0, 10, damage);
            run.feed(10, 20);
            run.feed(20, 30, damage);
            run.feed(30, 40);

            SCOPED_TRACE(run.log);
            EXPECT_THAT(run.log, Not(ContainsRegex("nan|inf")));
            // The damaged epochs, 0 and 20, may go without a position. The undamaged ones that
            // follow them may not, which shows that the wild code left nothing behind in the
            // filter.
            EXPECT_TRUE(run.errors.contains(10) && run.errors.contains(30));
            for (const auto& [second, offset] : run.errors) {
                EXPECT_LT(offset.norm(), 3.0) << second;
            }
        }
    }
}

TEST_F(PppClientTest, NeedsFiveGpsSatellites) {
    t_run run;
    const auto keepGps = [](int count) -> t_damage {
        return [count](auto& records) {
            // Erases from the given count up to the first GLONASS record. The GLONASS satellites
            // stay, and four GPS ones are still too few beside them.
            records.erase(records.begin() + count, std::ranges::find(records, 'R', &t_obs::satSys));
        };
    };
    run.feed(0, 10, keepGps(4));
    EXPECT_EQ(run.log, "Precise Point Positioning of Epoch 10:00:00.0\n" + std::string(63, '-') +
                           "\nruxModel::cmpBancroft: not enough data\n\n");
    run.feed(10, 20, keepGps(5));
    EXPECT_TRUE(run.errors.contains(10));
}

TEST_F(PppClientTest, StartsAgainAtTheReferenceAfterAGap) {
    t_pppOpt opt = preciseOptions();
    opt.refCrd = t_madeUpStation::position();
    opt.sigCrd0 = 0.001;
    opt.quickStart = 30.0;
    opt.maxSolGap = 60.0;
    t_run run(opt);
    const auto isHeld = [&run](int second) {
        run.log.clear();
        run.feed(second, second + 1);
        // A sigma of 0.001 on all three coordinates shows that the position is held at the
        // reference. The log is cleared before, so the count concerns this epoch alone.
        return countOf(run.log, "+-  0.001") == 3;
    };
    EXPECT_TRUE(isHeld(0));
    EXPECT_TRUE(isHeld(29));
    // The quick start covers the seconds before 30: held at 29, free at 30.
    EXPECT_FALSE(isHeld(30));
    // From 30 to 90 is a gap of 60 s, which equals the limit and does not restart the filter; this
    // is its fourth epoch. From 90 to 151 are 61 s, so it begins again with nEpo = 1 and is held
    // once more.
    EXPECT_FALSE(isHeld(90));
    EXPECT_THAT(run.log, HasSubstr("nEpo = 4\n"));
    EXPECT_TRUE(isHeld(151));
    EXPECT_THAT(run.log, HasSubstr("nEpo = 1\n"));
}

TEST_F(PppClientTest, TakesEachEpochOnceAndForward) {
    t_run run;
    // A list and not the map of t_run, in which a repeated epoch would go unnoticed.
    std::vector<double> times; ///< of the positions, in seconds since the start
    QObject::connect(&run.client, &ruxPPPclient::newPosition,
                     [&](const ruxTime& time, double, double, double) {
                         times.push_back(time - run.station.start());
                     });
    run.feed(0, 100);
    // A stream that resends, and one that steps back, whether held epochs wait or not.
    run.feed(50, 70);
    // No held epochs are processed in between, so 80 and the second 110 arrive while earlier ones
    // may still wait.
    for (const int second : {100, 110, 80, 110, 120}) {
        run.correct(second);
        run.observe(second);
    }
    run.client.processHeldEpochs();
    std::vector<double> expected;
    for (int second = 0; second <= 120; second += kIntervalSec) {
        expected.push_back(second);
    }
    EXPECT_EQ(times, expected);
}

TEST_F(PppClientTest, EpochsWaitForCorrections) {
    t_pppOpt opt = preciseOptions();
    opt.corrSync = 10.0;
    t_run run(opt);
    for (int second = 0; second < 130; ++second) {
        run.observe(second);
    }
    // Without corrections nothing is computed, and the client does not complain while it waits.
    EXPECT_EQ(run.log, "");

    run.correct(5);
    run.observe(130);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.begin()->first, 10.0); // the oldest were dropped
    // Corrections of second 5 with a wait of 10 s serve the epochs before 15; those from 15 on
    // wait for newer ones.
    EXPECT_EQ(run.errors.rbegin()->first, 14.0);

    run.correct(130);
    run.client.processHeldEpochs();
    // Seconds 10 to 130 are 121 epochs, so nothing was lost but the ten oldest.
    EXPECT_EQ(run.errors.size(), 121U);
}

TEST_F(PppClientTest, OldCorrectionsAreNotUsed) {
    t_run run;
    run.correct(0);
    // Corrections of second 0 still serve at an age of 120 s but not at 121.
    run.observe(120); // sent a moment before
    run.observe(121);
    run.client.processHeldEpochs();
    EXPECT_THAT(run.errors, ElementsAre(testing::Key(120.0)));
}

TEST_F(PppClientTest, OldEphemeridesAreNotUsed) {
    constexpr int kGpsLimitSec = 7200;
    for (const t_pppOpt& opt : {preciseOptions(), t_pppOpt{}}) {
        SCOPED_TRACE(opt.pppMode ? "precise" : "single point");
        t_run run(opt, "G");
        // feed() sends new corrections with each epoch, so the ephemerides, given once at the
        // start, are the one thing that ages. The epoch at 7190 has a position, the one at 7210
        // none.
        run.feed(kGpsLimitSec - 10, kGpsLimitSec);
        run.feed(kGpsLimitSec + 10, kGpsLimitSec + 20);
        EXPECT_THAT(run.errors, ElementsAre(testing::Key(kGpsLimitSec - 10.0)));
        EXPECT_THAT(run.log, HasSubstr("not enough data"));
    }
}

TEST_F(PppClientTest, ReportsWhatIsWrongWithTheAntennaFile) {
    const auto line = [](std::string content, std::string_view label) {
        content.resize(60, ' ');
        return content.append(label) + '\n';
    };
    const QString other =
        dir.write("other.atx", line("", "START OF ANTENNA") +
                                   line("OTHER           NONE", "TYPE / SERIAL NO") +
                                   line("", "END OF ANTENNA"));
    const std::pair<QString, std::string> refused[] = {
        {dir.path("none.atx"), "none.atx: No such file"},
        {dir.write("empty.atx", ""), "empty.atx holds no antenna"},
        {dir.write("text.atx", "not an antenna file\n"), "text.atx holds no antenna"},
    };
    for (const auto& [path, reason] : refused) {
        const t_run run({.antennaName = "ODD", .antexFile = path});
        // The dollar sign demands that the report is the last message, and its path occurs once.
        // It goes to the messages of the program, so the client's own log stays empty.
        EXPECT_THAT(messages(), ContainsRegex("wrong ANTEX file: .*" + reason + "[^\n]*\n$"));
        EXPECT_EQ(countOf(messages(), path.toStdString()), 1) << messages();
        EXPECT_EQ(run.log, "");
    }

    // Said once, not once an observation.
    t_run unknown({.antennaName = "ODD", .antexFile = other});
    unknown.feed(0, 30);
    EXPECT_EQ(countOf(unknown.log, "ANTEX: antenna >ODD< not found in " + other.toStdString()), 1)
        << unknown.log;
    // An antenna that is not in the file costs no position.
    EXPECT_EQ(unknown.errors.size(), 3U);

    // Without an antenna the file is not needed, and no offset is looked up.
    const std::string before = messages();
    t_run unnamed({.antexFile = dir.path("none.atx")});
    unnamed.feed(0, 10);
    EXPECT_THAT(unnamed.log, Not(HasSubstr("ANTEX")));
    EXPECT_EQ(messages(), before);
    EXPECT_EQ(unnamed.errors.size(), 1U);
}

TEST_F(PppClientTest, TheCombinationReachesOnlyALivingClient) {
    set("pppSPP", "Realtime-PPP");
    const t_madeUpStation station;
    auto older = std::make_unique<ruxPPPclient>("OLD");
    auto newer = std::make_unique<ruxPPPclient>("NEW");
    // The older client ends while the newer lives, and this must not cut the newer one off from
    // the corrections.
    older.reset();

    app().sendToPppClient(station.correctionLines(station.start()));
    for (const t_ephPtr& eph : station.ephemerides()) {
        newer->putNewEph(eph);
    }
    for (const t_obs& obs : station.observations(station.start())) {
        newer->putNewObs(obs);
    }
    newer->processHeldEpochs();
    EXPECT_THAT(messages(), HasSubstr("NEW  PPP 10:00:00.0"));

    newer.reset();
    // No client is left. The call has to return without reaching for the destroyed one.
    app().sendToPppClient(station.correctionLines(station.start()));
}

TEST_F(PppClientTest, OptionsFollowTheMode) {
    set("pppSigmaCode", "");
    set("pppAverage", "2000");
    set("pppQuickStart", "120");
    set("pppSync", "10");
    set("pppCorrMount", "SSR");
    t_pppOpt opt = pppOptionsFromSettings();
    // An empty pppSigmaCode falls back to 5.0, and a pppAverage of 2000 ends at 86400.0, the
    // seconds of a day.
    EXPECT_EQ(std::tuple(opt.sigP3, opt.sigTrpP, opt.pppAverage), std::tuple(5.0, 3e-6, 86400.0));
    // The wait and the quick start are set above but stay 0 as long as the mode is not precise.
    EXPECT_EQ(std::tuple(opt.pppMode, opt.corrSync, opt.quickStart), std::tuple(false, 0.0, 0.0));

    set("pppSPP", "Realtime-PPP");
    set("pppRefCrdZ", "6356752");
    opt = pppOptionsFromSettings();
    EXPECT_EQ(std::tuple(opt.pppMode, opt.corrSync, opt.quickStart), std::tuple(true, 10.0, 120.0));
    EXPECT_EQ(opt.pppCorrMount, "SSR");

    set("pppSPP", "Post-Processing");
    // Post-processing counts as precise once a correction file is named. Corrections then come
    // from the file, so there is no wait and no mountpoint, although both are still set.
    EXPECT_FALSE(pppOptionsFromSettings().pppMode);
    set("postCorrFile", "corrections");
    opt = pppOptionsFromSettings();
    EXPECT_EQ(std::tuple(opt.pppMode, opt.corrSync, opt.pppCorrMount), std::tuple(true, 0.0, ""));
}

} // namespace

TEST_F(PppClientTest, AFilterWithoutAFiniteResultSaysSoForItsStreamAFewTimesAMinute) {
    // The clock stands still until the test moves it, so the ten failures fall into the same
    // minute however long the run takes.
    t_fakeClock clock("2024-03-13T16:35:45");
    set("pppSPP", "Realtime-PPP");
    // A reference far beyond the Earth, at which the model has no value.
    set("pppRefCrdX", "1e300");
    const t_madeUpStation station;
    ruxPPPclient client("FAR");
    for (const t_ephPtr& eph : station.ephemerides()) {
        client.putNewEph(eph);
    }
    for (int second = 0; second < 10 * kIntervalSec; second += kIntervalSec) {
        app().sendToPppClient(station.correctionLines(station.start() + second));
        for (const t_obs& obs : station.observations(station.start() + second)) {
            client.putNewObs(obs);
        }
        client.processHeldEpochs();
    }
    // Ten epochs fail: three are reported and seven are counted silently.
    EXPECT_EQ(countOf(messages(), "FAR: the filter gives no finite result\n"), 3) << messages();
    clock.advance(std::chrono::minutes(1));
    // The summary of the seven comes out in front of the next message after the minute has passed,
    // so one has to be sent.
    app().slotMessage("later", true);
    EXPECT_THAT(messages(), HasSubstr("FAR: the filter gives no finite result, 7 messages like it "
                                      "skipped since the last report\nlater\n"));
}
