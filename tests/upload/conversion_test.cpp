/*
 * Reads text with precise orbits and clocks into epochs, converts such epochs into SSR messages,
 * and checks both steps against values known beforehand. The fixture SsrConversion works
 * backwards: it applies chosen corrections to a broadcast ephemeris to get a precise satellite,
 * and expects the converter to find those corrections again. Times of receipt and the current time
 * are passed in as values, so nothing has to wait. A converter remembers what it sent, which is
 * why some tests call convert() several times on one object in order of time.
 */
#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "corrections/corrlines.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/ssrframes.h"
#include "upload/ssrconverter.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

TEST(RtnetText, EveryCompleteEpochIsFoundInBlocksOfAnySize) {
    // Kilometres for the position, microseconds for the clock and its relativistic part, then the
    // antenna offset and two further values. The eleventh value, 30, is dT, and the last three are
    // the position after that time. The checks below therefore expect 14e3 m and 5e-6 s.
    const std::string values = " 1 2 3 4 5 6 7 8 9 10 30 12 13 14\r\n";
    // Two epochs are to be found. In the first, PG05 is the one usable satellite among faulty
    // lines, which must not spoil the epoch. In the last, R12 comes twice and counts once, and the
    // closing EOE has no line end behind it.
    const std::string text = "G01" + values + "EOE\n" + // no epoch line
                             "*  2020 06 25 00 00 0.5\nPG05" + values + "E11" + values + //
                             "G06 1 2 3\nG07 1 2 3 nan 5 6 7 8 9 10 30 12 13 14\n" +     //
                             "G09 1 2 3 ****** 5 6 7 8 9 10 30 12 13 14\n" +     // an overflow
                             "G08 1 2 3 4 5 6 7 8 9 10 0 12 13 14\nEOE\n" +      // dT is 0
                             "* 2020 02 30 00 00 05\nG05" + values + "EOE\n" +   // no such day
                             "* 2020 06 25 00 00 10\nEOE\n" +                    // no satellite
                             "* 2020 06 25 00 00 15\nG05" + values + "G06 1 2" + // cut off
                             "* 2020 06 25 00 00 20\nR12" + values + "R12" + values + "EOE";
    // A block of 1 cuts inside every number and keyword, 50 cuts at changing places in a line, and
    // 4096 takes the whole text at once.
    for (const std::size_t blockSize : {1, 50, 4096}) {
        t_rtnetReader reader;
        std::vector<std::string> found;
        for (std::size_t i = 0; i < text.size(); i += blockSize) {
            for (const t_rtnetEpoch& epoch : reader.read(text.substr(i, blockSize))) {
                ASSERT_EQ(epoch.satellites.size(), 1U);
                const t_rtnetSatellite& sat = epoch.satellites[0];
                found.push_back(epoch.time.timestr(1) + ' ' + sat.prn.toString());
                EXPECT_EQ(sat.laterPosition.z(), 14e3);
                EXPECT_DOUBLE_EQ(sat.relativity, 5e-6);
            }
        }
        EXPECT_THAT(found, ElementsAre("00:00:00.5 G05", "00:00:20.0 R12"));
    }
}

TEST(ReferenceFrame, Etrf2000AgreesWithProjAndUnknownFramesChangeNothing) {
    // The first argument of crdTrafo is the GPS week. Week 2111 starts on 21 June 2020, which is
    // the epoch 2020.4699 of the expected values.
    const Vector3 satellite(21815313.784, -13786051.880, -5530292.407);
    // From "cct EPSG:7951" at the epoch 2020.4699.
    const Vector3 expected(21815311.8238, -13786054.4374, -5530294.3201);
    EXPECT_LT((t_helmert::forTarget("ETRF2000").crdTrafo(2111, satellite) - expected).norm(),
              0.002);
    // Compared exactly, because an unknown frame must not even cause a rounding error.
    EXPECT_TRUE(t_helmert::forTarget("IGS08").crdTrafo(2111, satellite) == satellite);
}

class SsrConversion : public testing::Test {
protected:
    // The ephemerides are members with initialisers, so they exist before this body runs.
    SsrConversion() {
        store.put(gps);
        store.put(glonass);
    }

    /// A satellite whose phase centre needs the correction kRao, growing by kDotRao, and kClockM.
    static t_rtnetSatellite precise(const t_eph& eph, const ruxTime& time) {
        const Vector3 antenna(0.3, -0.4, 1.2);
        // The converter adds the antenna offset to the centre of mass and compares the sum with
        // the broadcast position. Subtracting both the offset and the wanted correction here makes
        // this difference equal to kRao + kDotRao * dT.
        const auto centreOfMass = [&](double dT) -> Vector3 {
            const t_satState state = eph.position(time + dT).value();
            return state.position - antenna -
                   RSW_to_XYZ(state.position, state.velocity, kRao + kDotRao * dT);
        };
        // The relativistic part of 2e-8 s is taken off the clock and handed over separately, so
        // the expected kClockM comes out only if the converter adds the two again.
        const double clock = eph.position(time).value().clock + kClockM / t_CST::c;
        // The second position lies 30 s after the first, and the rates of the correction follow
        // from the change between them.
        return {eph.prn(), centreOfMass(0.0), clock - 2e-8, 2e-8, antenna, 0.5, -2.0,
                30.0,      centreOfMass(30.0)};
    }

    t_ssrConverter::t_result convert(t_ssrConverter& converter, double second) const {
        const ruxTime time = start + second;
        // GLONASS is put in first, while the tests expect the GPS messages first: the order of the
        // output must not follow that of the input.
        return converter.convert({time, {precise(*glonass, time), precise(*gps, time)}}, store,
                                 time);
    }

    /// Of each orbit and clock message, whether others of its epoch follow.
    static std::vector<bool> moreFollow(const std::string& frames) {
        std::vector<bool> flags;
        for (const t_ssrMessage& message : ssrMessagesOf(frames)) {
            if (const auto* clockOrbit = std::get_if<ClockOrbit>(&message)) {
                flags.push_back(clockOrbit->header.moreMessagesFollow);
            }
        }
        return flags;
    }

    static ClockOrbit::t_satellite firstSatellite(const t_ssrConverter::t_result& result) {
        return std::get<ClockOrbit>(ssrMessagesOf(result.messages).at(0)).sat.at(0);
    }

    /// The same orbit under another IOD, received some seconds after the start.
    void receiveNextGps(int iode, double second) {
        gpsephemeris record = sampleGps(5, start, iode);
        // Moves the reference time on by as many seconds as the IOD says, so that a record with a
        // higher IOD is also the later one.
        record.TOC += iode;
        store.put(std::make_shared<t_ephGPS>(record, start + second));
    }

    static inline const Vector3 kRao = {1.0, -2.0, 0.5};
    static inline const Vector3 kDotRao = {0.001, 0.002, -0.003};
    static constexpr double kClockM = -1.25;

    // Has to stay in front of gps and glonass, whose initialisers use it.
    const ruxTime start = ruxTime("2020-06-25T23:00:00");
    const t_ephPtr gps = std::make_shared<t_ephGPS>(sampleGps(5, start, 11), start);
    const t_ephPtr glonass = std::make_shared<t_ephGlo>(sampleGlonass(12, start), start);
    t_ephStore store;
};

TEST_F(SsrConversion, MessagesLeadFromTheBroadcastToThePreciseOrbitsAndClocks) {
    t_ssrConverter converter({.frame = {}, .providerID = 258, .solutionID = 2, .iodSSR = 3});
    const std::string frames = convert(converter, 0.0).messages;
    // Without an orbit sampling, orbit and clock travel together: 1060 for GPS and 1066 for
    // GLONASS, followed by the code biases, 1059 and 1065.
    ASSERT_THAT(messageNumbersOf(frames), ElementsAre(1060, 1066, 1059, 1065));
    EXPECT_THAT(moreFollow(frames), ElementsAre(false, false));
    const std::vector<t_ssrMessage> messages = ssrMessagesOf(frames);
    // One instant in two time scales. Thursday 23:00 is second 4 * 86400 + 82800 = 428400 of the
    // GPS week. GLONASS counts the seconds of the day in UTC + 3 h, which is 2:00 less 18 leap
    // seconds, or 7182.
    for (const auto& [i, eph, epochTime] : {std::tuple(0, gps, 428400), {1, glonass, 7182}}) {
        const auto& [header, sats] = std::get<ClockOrbit>(messages[i]);
        EXPECT_EQ(std::tuple(header.epochTime, header.providerID, header.solutionID, header.iodSSR),
                  std::tuple(epochTime, 258, 2, 3));
        const ClockOrbit::t_satellite& sat = sats.at(0);
        EXPECT_EQ(sat.IOD, eph->IOD());
        const Vector3 rao(sat.deltaRadial, sat.deltaAlongTrack, sat.deltaCrossTrack);
        const Vector3 dotRao(sat.dotDeltaRadial, sat.dotDeltaAlongTrack, sat.dotDeltaCrossTrack);
        EXPECT_LT((rao - kRao).norm(), 1e-3);
        EXPECT_LT((dotRao - kDotRao).norm(), 1e-5);
        EXPECT_NEAR(sat.deltaClockC0, kClockM, 2e-4);
    }
    EXPECT_EQ(corrLineBody(std::get<Bias>(messages[2]).sat.at(0)),
              " 3 2   -3.090 0   -2.590 11   -5.090");
    EXPECT_EQ(corrLineBody(std::get<Bias>(messages[3]).sat.at(0)),
              " 3 1   -3.060 0   -2.560 3   -5.060");

    // A frame shifted by the antenna offset undoes the choice of the centre of mass.
    t_ssrConverter shifted({.frame = {.translation = {0.3, -0.4, 1.2}}, .centreOfMass = true});
    EXPECT_NEAR(firstSatellite(convert(shifted, 0.0)).deltaRadial, kRao[0], 1e-3);
}

TEST_F(SsrConversion, ANewEphemerisIsUsedOnlyAfterAMinute) {
    t_ssrConverter converter({});
    // Received at the same moment as the one with IOD 11. At 59 s neither is a minute old, and the
    // older one is used nevertheless; the waiting time holds back a newcomer but does not leave
    // the satellite without an ephemeris.
    receiveNextGps(12, 0.0);
    EXPECT_EQ(firstSatellite(convert(converter, 59.0)).IOD, 11);
    EXPECT_EQ(firstSatellite(convert(converter, 60.0)).IOD, 12);
}

TEST_F(SsrConversion, ClocksBetweenOrbitMessagesKeepToTheEphemerisOfThose) {
    t_ssrConverter converter({.frame = {}, .orbitSampling = 60.0});
    // Not a multiple of 60 s and no orbit sent so far, so a clock would have nothing to refer to.
    EXPECT_EQ(convert(converter, -5.0).messages, "");

    const t_ssrConverter::t_result onGrid = convert(converter, 0.0);
    // On the grid, orbits and clocks go out in separate messages, 1057 and 1058 for GPS, 1063 and
    // 1064 for GLONASS. The orbits are also handed out by themselves, for an uploader that must
    // not lose them when a newer buffer replaces this one.
    EXPECT_THAT(messageNumbersOf(onGrid.messages), ElementsAre(1057, 1058, 1063, 1064, 1059, 1065));
    EXPECT_THAT(messageNumbersOf(onGrid.orbitMessages), ElementsAre(1057, 1063));
    EXPECT_THAT(moreFollow(onGrid.messages), ElementsAre(true, true, true, false));

    // Old enough to be used and with a clock that differs by 1e-8 s, about 3 m. If the clock
    // message went over to it before the next orbit message, deltaClockC0 would miss kClockM by
    // that much.
    gpsephemeris shifted = sampleGps(5, start, 12);
    shifted.TOC += 16;
    shifted.kepler.af0 += 1e-8;
    store.put(std::make_shared<t_ephGPS>(shifted, start - 100.0));
    const t_ssrConverter::t_result between = convert(converter, 5.0);
    EXPECT_THAT(messageNumbersOf(between.messages), ElementsAre(1058, 1064, 1059, 1065));
    EXPECT_NEAR(firstSatellite(between).deltaClockC0, kClockM, 2e-4);

    EXPECT_THAT(moreFollow(between.messages), ElementsAre(true, false));

    // A second newcomer pushes the ephemeris of the last GPS orbit message out of the store. A GPS
    // clock can then no longer be given, and GPS is left out until new orbits are sent, while
    // GLONASS goes on.
    receiveNextGps(32, -100.0);
    const std::string glonassOnly = convert(converter, 10.0).messages;
    EXPECT_THAT(messageNumbersOf(glonassOnly), ElementsAre(1064, 1065));
    EXPECT_THAT(moreFollow(glonassOnly), ElementsAre(false));
}

TEST_F(SsrConversion, SatellitesThatCannotBeCorrectedAreLeftOut) {
    t_ssrConverter converter({.frame = {}, .orbitSampling = 60.0});
    // Three ways to fail: an orbit correction of 5 km, a time step that no ephemeris can follow,
    // and a satellite that the store does not know.
    t_rtnetSatellite farOff = precise(*gps, start);
    farOff.position.x() += 5000.0;
    t_rtnetSatellite wildStep = precise(*glonass, start);
    wildStep.dT = 1e300;
    t_rtnetSatellite unknown = precise(*gps, start);
    unknown.prn.number = 6;

    const auto result = converter.convert({start, {farOff, wildStep, unknown}}, store, start);
    EXPECT_EQ(result.messages, "");
    // One of the three is still listed among the satellites, though none of them gets into a
    // message.
    EXPECT_EQ(result.satellites.size(), 1U);
    // Without their orbit messages the clocks are of no use.
    EXPECT_EQ(convert(converter, 5.0).messages, "");
    // 90000 s is a multiple of 60, so orbits would be due. It is the age of the ephemerides, 25
    // hours, that leaves no satellite.
    EXPECT_TRUE(convert(converter, 90000.0).satellites.empty());
}

} // namespace
