/*
 * Checks the conversion of RINEX observations between versions 2, 3 and 4. A converter first
 * adopts a header, which settles the new type lists, and then rearranges the values of each epoch
 * to match them. It also remembers earlier epochs, so the order of conversions affects the
 * results.
 */
#include "output/rnxconversion.h"
#include "tests/support/rinextext.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

t_rnxObsHeader headerOf(double version, const std::vector<std::string>& types) {
    t_rnxObsHeader header;
    header.read(rnxHeader(version, types, 30.0, rnxLine("G L1C", "SYS / PHASE SHIFT")));
    return header;
}

std::vector<t_rnxValue> convert(t_rnxConverter& converter, const t_rnxSat& sat) {
    const t_rnxEpo epoch = {rnxTime(0), {sat}};
    // Works only for a satellite that survives the conversion, as the first one is taken
    // unchecked.
    return converter.convert(epoch).rnxSat[0].obs;
}

} // namespace

TEST(RnxConversion, Version2To3GivesEachSystemItsTypes) {
    t_rnxConverter converter;
    const t_rnxObsHeader header =
        converter.adopt(headerOf(2.11, {"     5    C1    P1    L1    P2    C7"}), 3.01);
    EXPECT_EQ(header.version, 3.01);
    EXPECT_THAT(header.obsTypesV3.at('G'), ElementsAre("C1C", "C1P", "L1", "C2P"));
    EXPECT_THAT(header.obsTypesV3.at('E'), ElementsAre("C1", "L1", "C7"));
    // Galileo has no P types, so values 2 and 4 go; the 1 and 5 that belong to value 3 move with
    // it.
    EXPECT_EQ(convert(converter, {{'E', 1}, {{1}, {2}, {3, 1, 5}, {4}, {5}}}),
              (std::vector<t_rnxValue>{{1}, {3, 1, 5}, {5}}));
}

TEST(RnxConversion, Version3To2KeepsThePCodeApartAndLosesNoPhase) {
    t_rnxConverter converter;
    const t_rnxObsHeader header = converter.adopt(
        headerOf(4.0, {"G    5 C1W C2W C2L L2L L2W", "R    2 L2P C2P", "C    1 C6I"}), 2.11);
    EXPECT_THAT(header.obsTypesV2, ElementsAre("P1", "P2", "C2", "L2"));
    EXPECT_THAT(header.signalRecords, testing::IsEmpty());
    using t_values = std::vector<t_rnxValue>;
    EXPECT_EQ(convert(converter, {{'R', 1}, {{1}, {2}}}), (t_values{{}, {2}, {}, {1}}));
    // L2L is empty, so L2 takes its value from L2W.
    EXPECT_EQ(convert(converter, {{'G', 1}, {{1}, {2}, {}, {}, {5}}}),
              (t_values{{1}, {2}, {}, {5}}));
    // The other signal's phase does not continue that one.
    const t_rnxSat bothSignals = {{'G', 1}, {{1}, {2}, {3}, {4}, {5}}};
    // L2L now comes first and replaces the L2W used in the call before, so the phase is marked
    // with 1. The same call again stays on L2L and needs no mark.
    EXPECT_EQ(convert(converter, bothSignals)[3], (t_rnxValue{4, 1}));
    EXPECT_EQ(convert(converter, bothSignals)[3], (t_rnxValue{4}));
    // Version 2 has no BeiDou, so its satellites would stand there without a value.
    const t_rnxEpo mixed = {rnxTime(0), {{{'C', 1}, {{6}}}, {{'R', 1}, {{1}, {2}}}}};
    EXPECT_THAT(converter.convert(mixed).rnxSat,
                ElementsAre(testing::Field(&t_rnxSat::prn, t_prn{'R', 1})));
}

TEST(RnxConversion, Version4NeedsNoneToBecome3) {
    t_rnxConverter converter;
    const t_rnxObsHeader header = converter.adopt(headerOf(4.0, {"C    1 C6I"}), 3.01);
    // Asking for 3.01 leaves a version 4 header as it is, signal records included.
    EXPECT_EQ(header.version, 4.0);
    EXPECT_EQ(header.signalRecords.size(), 1);
    EXPECT_THAT(convert(converter, {{'C', 1}, {{7}}}), ElementsAre(t_rnxValue{7}));
}
