// What goes into the estimator: records from RINEX, their combinations, and the corrections.

#include "ppp/obsfromrnx.h"
#include "ppp/pppcorrections.h"
#include "tests/support/madeupstation.h"

#include <gtest/gtest.h>

namespace {

// Passes the columns through the RINEX conversion as satellite 5 of the given system. The header's
// types and the satellite's values are matched by position, so both lists must grow together.
t_obs recordOf(char system, const std::vector<std::pair<std::string, t_rnxValue>>& columns) {
    t_rnxObsHeader header;
    header.version = 3.04;
    t_rnxSat sat = {{system, 5}, {}};
    for (const auto& [type, value] : columns) {
        header.obsTypesV3[system].push_back(type);
        sat.obs.push_back(value);
    }
    t_obs obs;
    setObsFromRnx(header, {t_madeUpStation::defaultStart(), {}}, sat, obs);
    return obs;
}

TEST(ObsFromRnx, BlankColumnsAndOtherBandsWipeNothing) {
    const t_obs obs = recordOf('R', {{"L1C", {101.0, 1, 7}},
                                     {"L1P", {}},
                                     {"L2C", {102.0, 1, 4}},
                                     {"L2P", {103.0, 2, 5}},
                                     {"L3Q", {104.0, 0, 9}}});
    EXPECT_EQ(obs.prn().toString(), "R05");
    EXPECT_EQ(obs.time(), t_madeUpStation::defaultStart());
    EXPECT_EQ(obs.measdata("L1C", 3.0), 101.0);
    // The blank L1P leaves the values of L1C alone, and L3Q touches neither band. L2P comes after
    // L2C and replaces its 4 by 5; its indicator 2 has the lowest bit clear, so it reports no
    // slip.
    EXPECT_EQ(std::tuple(obs.snrL1, obs.slipL1, obs.snrL2, obs.slipL2),
              std::tuple(7, true, 5, false));
}

TEST(Combinations, TakeTheBestSignalsWithTheirBiases) {
    constexpr double kRange = 2e7;
    // All ranges are equal and the two factors of the combination add up to 1, so P3 minus the
    // range is the combined bias alone. The first case gives 2.5457 - 6.1828 = -3.6371.
    const t_bias bias = {.c1 = 1.0, .p1 = 2.0, .p2 = 4.0};
    // An empty last member means that no combination may be formed, as without a phase on the
    // first band or with E signals on band 7. The biases belong to particular signals: C1W takes
    // p1 where C1C takes c1, C2C of R gets none, and E stays at zero.
    const struct {
        char system;
        std::vector<std::string> types;
        std::optional<double> biasOfP3;
    } cases[] = {
        {'G', {"C1C", "L1C", "C2W", "L2W"}, 2.5457 * 1.0 - 1.5457 * 4.0},
        {'G', {"C1C", "C1W", "L1C", "C2W", "L2L"}, 2.5457 * 2.0 - 1.5457 * 4.0},
        {'G', {"C1C", "L1C", "C2L", "L2L"}, {}},
        {'G', {"C1C", "C2W", "L2W"}, {}},
        {'R', {"C1C", "L1C", "C2C", "L2C"}, 2.53125 * 1.0},
        {'E', {"C1C", "L1C", "C5Q", "L5Q"}, 0.0},
        {'E', {"C1X", "L1X", "C5X", "L5X"}, 0.0},
        {'E', {"C1Z", "L1A", "C5I", "L5I"}, 0.0},
        {'E', {"C1C", "L1C", "C7Q", "L7Q"}, {}},
    };
    for (const auto& [system, types, biasOfP3] : cases) {
        SCOPED_TRACE(system + testing::PrintToString(types));
        std::vector<std::pair<std::string, t_rnxValue>> columns(types.size());
        std::ranges::transform(types, columns.begin(), [](const std::string& type) {
            return std::pair(type, t_rnxValue{kRange});
        });
        const auto satData = t_satData::fromObs(recordOf(system, columns), bias);
        // Has to be an ASSERT, because the expected bias is dereferenced below whenever there is a
        // result.
        ASSERT_EQ(satData.has_value(), biasOfP3.has_value());
        if (satData) {
            EXPECT_NEAR(satData->P3 - kRange, *biasOfP3, 0.001);
        }
    }
}

TEST(Corrections, BiasesEndWithTheirLineAndComeFromTheChosenStream) {
    t_pppCorrections corrections("SSR");
    corrections.readLine("1059 0 2314 295200.0 G05 4 0 0.5 2 1.0 11 -1.2 5 3.0 SSR");
    // The count promises far more pairs than the line holds. Reading must stop at the end of the
    // line and still keep the one pair that is there, so p1 changes from 1.0 to 1.5.
    corrections.readLine("1059 0 2314 295210.0 G05 2000000000 2 1.5 SSR");
    corrections.readLine("1059 0 2314 295220.0 G05 1 0 9.0 OTHER");
    // A value that is not a number must not replace the -1.2 received before.
    corrections.readLine("1059 0 2314 295230.0 G05 1 11 nan SSR");
    const t_bias bias = corrections.bias({'G', 5});
    EXPECT_EQ(std::tuple(bias.c1, bias.p1, bias.p2), std::tuple(0.5, 1.5, -1.2));
}

TEST(Corrections, ApplyToTheEphemerisThatTheyName) {
    const t_madeUpStation station;
    const t_ephPtr& named = station.ephemerides()[0];
    const t_ephPtr unnamed = t_madeUpStation("G", station.start() + 7200).ephemerides()[1];
    t_pppCorrections corrections("");
    // All corrections are zero, so the result equals the position of whichever ephemeris the issue
    // number selects, and comparing positions shows which one was used. Each call adds a line to
    // the same object, so the order of the calls counts.
    const auto correctedBy = [&](const t_eph& eph, int iod) {
        corrections.readLine("1060 0 2314 295200.0 " + named->prn().toString() + ' ' +
                             std::to_string(iod) + " 0 0 0 0");
        const auto state = corrections.getSatPos({named, unnamed}, station.start());
        return state && state->position == eph.position(station.start()).value().position;
    };
    EXPECT_TRUE(correctedBy(*named, named->IOD()));
    EXPECT_TRUE(correctedBy(*unnamed, unnamed->IOD()));
    EXPECT_FALSE(correctedBy(*named, 1));
}

TEST(Corrections, ArePropagatedAndBounded) {
    const t_satState broadcast = {{26560e3, 0.0, 0.0}, {0.0, 3900.0, 0.0}, 1e-4};
    t_corr corr;
    corr.tRao = t_madeUpStation::defaultStart();
    // Orbit and clock have reference times of their own: at 10 s after the first, the orbit is
    // propagated over 10 s but the clock over 2 s.
    corr.tClk = corr.tRao + 8.0;
    corr.rao = {1.0, 2.0, 3.0};
    corr.dotRao = {0.1, 0.0, 0.0};
    corr.dotDotRao = {0.0, 0.02, 0.0};
    corr.dClk = 1e-9;
    corr.dotDClk = 1e-8;
    corr.dotDotDClk = 1e-7;
    corr.hrClk = 1e-6;
    const t_satState state = applyCorr(corr.tRao + 10.0, corr, broadcast).value();
    // The satellite lies on the x axis and moves along y, so radial, along-track and cross-track
    // are x, y and z. That gives 1 + 0.1 * 10 = 2 and 2 + 0.02 * 10² / 2 = 3, subtracted from the
    // broadcast position.
    EXPECT_TRUE((broadcast.position - state.position).isApprox(Vector3(2.0, 3.0, 3.0), 1e-6));
    // The quadratic term of the clock has no factor 1/2, unlike that of the orbit: 1e-9 + 2e-8 +
    // 4e-7 + 1e-6 = 1.421e-6.
    EXPECT_NEAR(state.clock - broadcast.clock, 1.421e-6, 1e-15);

    EXPECT_FALSE(applyCorr(corr.tRao + 50.0, corr, broadcast));
    // Over 2 s this overflows to infinity, which must give no state at all.
    corr.dotDClk = 1e308;
    EXPECT_FALSE(applyCorr(corr.tRao + 10.0, corr, broadcast));
}

} // namespace
