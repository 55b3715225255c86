/*
 * Checks ephemerides from message to orbit to text. Sample records are encoded as RTCM 3 frames or
 * RINEX lines and read back, and the t_eph classes compute position, velocity and clock from them.
 * Times that a message carries incompletely, such as the GPS week or the GLONASS day, are settled
 * with a clock passed in by the caller. The last test covers t_ephStore, which keeps the two
 * latest ephemerides of a satellite as a t_ephPair.
 */
#include "corrections/ephstore.h"
#include "decoders/rtcm3ephemeris.h"
#include "decoders/rtcm3frame.h"
#include "tests/support/files.h"
#include "tests/support/sampleephemerides.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

const ruxTime kNoon("2024-03-13T12:00:00");

// Strips the frame header and the checksum. The result is a view into the frame, so the string has
// to outlive it; the callers keep theirs in named variables.
t_byteSpan messageOf(const std::string& frame) {
    return asBytes(frame).subspan(kRtcm3HeaderBytes,
                                  frame.size() - kRtcm3HeaderBytes - kRtcm3CrcBytes);
}

t_ephPtr gpsEph(const ruxTime& toc, int iode) {
    return std::make_shared<t_ephGPS>(sampleGps(5, toc, iode), toc);
}

TEST(EphemerisMessages, GetTheirWeekFromTheClock) {
    const struct {
        ruxTime toe, clock;
        int weekSent;
    } cases[] = {
        {{1700, 7200}, {1700, 100}, 1700},  {{2450, 7200}, {2450, 100}, 2450},
        {{2048, 0}, {2047, 600000}, 2048},  {{2047, 597600}, {2048, 50}, 2047},
        {{2450, 0}, {2449, 600000}, 2449},  // the week of transmission, not of the ephemeris
        {{2449, 597600}, {2450, 50}, 2450}, // likewise
        {{2440, 7200}, {2450, 100}, 2440},  // an old record stays old
    };
    for (const auto& [toe, clock, weekSent] : cases) {
        // Combines the week as transmitted with the second of the toe. In the fifth case that is
        // week 2449, second 0, and the decoder has to move it on to 2450.
        const ruxTime sent(weekSent, toe.gpssec());
        const std::string gps = encodeEphemeris(sampleGps(5, sent));
        const std::string galileo = encodeEphemeris(sampleGalileo(5, sent));
        EXPECT_EQ(decodeGpsEphemeris(messageOf(gps), clock)->GPSweek, toe.gpsw());
        EXPECT_EQ(decodeGalileoEphemeris(messageOf(galileo), clock)->week, toe.gpsw());

        t_bitReader bits(messageOf(galileo));
        // Skips the message number (12 bits) and the satellite (6 bits) to reach the week, which
        // Galileo counts from GPS week 1024, so 2450 is sent as 1426.
        bits.skip(12 + 6);
        EXPECT_EQ(bits.readInt(12), weekSent - 1024);
    }
}

TEST(EphemerisMessages, KeepHealthAndNumbersAndRefuseAShortMessage) {
    glonassephemeris glonass = sampleGlonass(14, kNoon);
    glonass.flags = glonassephemeris::kUnhealthy;
    galileoephemeris galileo = sampleGalileo(36, kNoon);
    galileo.flags = galileoephemeris::kE5aDataInvalid;
    const std::string gpsFrame = t_ephGPS(sampleGps(125, kNoon), kNoon).RTCM3();
    const std::string glonassFrame = t_ephGlo(glonass, kNoon).RTCM3();
    const std::string galileoFrame = t_ephGal(galileo, kNoon).RTCM3();
    // A frame adds 3 bytes of header and 3 of checksum, which leaves messages of 61, 45 and 64
    // bytes. The shortened ones below are a byte less than the decoder needs; Galileo needs just
    // 62 of its 64.
    EXPECT_EQ(gpsFrame.size(), 67U);
    EXPECT_EQ(glonassFrame.size(), 51U);
    EXPECT_EQ(galileoFrame.size(), 70U);

    // The message has six bits for the satellite, too few for 125, so the number has to be mapped
    // when encoding and mapped back when decoding.
    EXPECT_EQ(decodeGpsEphemeris(messageOf(gpsFrame), kNoon)->satellite, 125);
    const glonassephemeris decoded = decodeGlonassEphemeris(messageOf(glonassFrame), kNoon).value();
    EXPECT_EQ(decoded.flags, glonassephemeris::kUnhealthy | glonassephemeris::kFromRtcm);
    EXPECT_EQ(decoded.frequencyNumber, -7);
    EXPECT_EQ(decoded.tk, glonass.tk);
    EXPECT_EQ(decodeGalileoEphemeris(messageOf(galileoFrame).first(62), kNoon)->flags,
              galileo.flags);

    EXPECT_FALSE(decodeGpsEphemeris(messageOf(gpsFrame).first(60), kNoon));
    EXPECT_FALSE(decodeGlonassEphemeris(messageOf(glonassFrame).first(44), kNoon));
    EXPECT_FALSE(decodeGalileoEphemeris(messageOf(galileoFrame).first(61), kNoon));
}

TEST(Ephemeris, VelocityIsTheRateOfThePosition) {
    const t_ephGPS gps(sampleGps(5, kNoon), kNoon);
    const t_ephGal galileo(sampleGalileo(11, kNoon), kNoon);
    const t_ephGlo glonass(sampleGlonass(3, kNoon), kNoon);
    for (const t_eph* eph : std::initializer_list<const t_eph*>{&gps, &galileo, &glonass}) {
        // Off the reference time, so that the GLONASS orbit really has to be integrated. The
        // difference over one second, centred on this time, approximates the velocity to well
        // below the limit of 1e-4 m/s.
        const ruxTime time = kNoon + 777.0;
        const Vector3 step =
            eph->position(time + 0.5)->position - eph->position(time - 0.5)->position;
        EXPECT_LT((step - eph->position(time)->velocity).norm(), 1e-4) << eph->prn().toString();
    }
}

TEST(Ephemeris, GalileoHasItsOwnGravitationalConstant) {
    gpsephemeris sameOrbit = sampleGps(11, kNoon);
    sameOrbit.kepler = sampleGalileo(11, kNoon).kepler;
    const auto afterAnHour = [](const t_eph& eph) {
        return eph.position(kNoon + 3600.0)->position;
    };
    EXPECT_NEAR((afterAnHour(t_ephGal(sampleGalileo(11, kNoon), kNoon)) -
                 afterAnHour(t_ephGPS(sameOrbit, kNoon)))
                    .norm(),
                0.96, 0.03);
}

TEST(Ephemeris, GlonassIsDatedInGpsTimeAndCountsMoscowQuarters) {
    const ruxTime now("2024-03-16T21:20:00"); // Sunday has begun in Moscow
    const t_ephGlo eph(sampleGlonass(3, now), now);
    // 21:20:00 GPS time is 21:19:42 UTC, or 00:19:42 in Moscow. The quarter hour before it begins
    // at 21:15:00 UTC, which is 18 leap seconds later in GPS time, and is number 1 of the Moscow
    // day.
    EXPECT_EQ(eph.TOC(), ruxTime("2024-03-16T21:15:18"));
    EXPECT_EQ(eph.IOD(), 1);
    EXPECT_EQ(eph.position(eph.TOC())->clock, -6.3e-5);
    // The record has a time of day but no date, so the day nearest to the clock is taken. Thirteen
    // hours on, 00:15 of the next Moscow day is about 11 hours ahead and thus closer than the one
    // 13 hours back.
    EXPECT_EQ(t_ephGlo(sampleGlonass(3, now), now + 13 * 3600.0).TOC(), eph.TOC() + 86400.0);

    // Where the integration stood before makes no difference that matters.
    const Vector3 direct = eph.position(now + 600.0)->position;
    eph.position(now + 900.0);
    EXPECT_LT((eph.position(now + 600.0)->position - direct).norm(), 1e-4);
}

TEST(Ephemeris, NonsenseGivesNoPositionAndNoHang) {
    // Spoils one element of an otherwise good GPS record. Values that are not finite already fail
    // ok(), while finite but impossible ones are caught when a position is asked for.
    const auto with = [](double t_keplerElements::*field, double value) {
        gpsephemeris record = sampleGps(5, kNoon);
        record.kepler.*field = value;
        return t_ephGPS(record, kNoon);
    };
    EXPECT_FALSE(with(&t_keplerElements::Cus, NAN).ok());
    EXPECT_FALSE(with(&t_keplerElements::af0, INFINITY).ok());
    EXPECT_FALSE(with(&t_keplerElements::e, 7.0).position(kNoon));
    EXPECT_FALSE(with(&t_keplerElements::sqrtA, 0.0).position(kNoon));
    // 1e9 s is more than 31 years, which integrating step by step would take very long to cross,
    // so the request has to be turned down beforehand.
    EXPECT_FALSE(t_ephGlo(sampleGlonass(3, kNoon), kNoon).position(kNoon + 1e9));
}

TEST(Ephemeris, ServesOnlyAsFarFromItsTimeAsItsSystemAllows) {
    constexpr double kStepSec = 0.5;
    const t_ephGPS gps(sampleGps(5, kNoon), kNoon);
    const t_ephGal galileo(sampleGalileo(11, kNoon), kNoon);
    const t_ephGlo glonass(sampleGlonass(3, kNoon), kNoon);
    const struct {
        const t_eph& eph;
        double limitSec;
    } cases[] = {{gps, 2 * 3600.0}, {galileo, 4 * 3600.0}, {glonass, 30 * 60.0}};
    for (const auto& [eph, limitSec] : cases) {
        for (const double direction : {-1.0, 1.0}) {
            SCOPED_TRACE(eph.prn().toString() + (direction > 0 ? " after" : " before"));
            EXPECT_TRUE(eph.isValidAt(eph.TOC() + direction * (limitSec - kStepSec)));
            EXPECT_TRUE(eph.isValidAt(eph.TOC() + direction * limitSec));
            EXPECT_FALSE(eph.isValidAt(eph.TOC() + direction * (limitSec + kStepSec)));
        }
    }
    // The clock's time counts as much as the orbit's.
    gpsephemeris clockLater = sampleGps(5, kNoon);
    clockLater.TOC += 3 * 3600;
    // At noon the orbit's own time is exact, but the clock's is 3 h away, beyond the 2 h of GPS.
    EXPECT_FALSE(t_ephGPS(clockLater, kNoon).isValidAt(kNoon));

    t_ephPair pair;
    pair.put(gpsEph(kNoon, 1));
    pair.put(gpsEph(kNoon + 4 * 3600.0, 2));
    // The newer one is still 7201 s ahead here. A second later both are exactly 7200 s away, and
    // the limit itself counts as valid.
    EXPECT_EQ(pair.validAt(kNoon + 7199.0), pair.prev);
    EXPECT_EQ(pair.validAt(kNoon + 7200.0), pair.last); // when both are, the newer
    EXPECT_EQ(pair.validAt(kNoon - 7201.0), nullptr);
}

TEST(NavRecord, HasTheColumnsOfBothVersionsAndReadsBack) {
    const t_ephGPS gps(sampleGps(5, ruxTime("2012-09-05T14:30:00")), kNoon);
    EXPECT_THAT(
        gps.toString(2.11),
        StartsWith(
            " 5 12  9  5 14 30  0.0-1.250000000000e-04 3.500000000000e-12 2.800000000000e-17\n"
            "    4.500000000000e+01-4.050000000000e+01"));
    EXPECT_THAT(gps.toString(3.01), StartsWith("G05 2012 09 05 14 30 00-1.25"));
    EXPECT_THAT(gps.toString(3.01),
                testing::EndsWith("\n     9.999000000000e+08 0.000000000000e+00" +
                                  std::string(38, ' ') + '\n'));
    const t_ephGlo glonass(sampleGlonass(12, kNoon), kNoon);
    EXPECT_THAT(glonass.toString(3.01), StartsWith("R12 2024 03 13 11 45 00-6.3"));

    for (const double version : {2.11, 3.01}) {
        const t_ephGPS gpsAgain(version, splitLines(gps.toString(version)));
        const t_ephGlo glonassAgain(version, splitLines(glonass.toString(version)));
        // Comparing encoded frames shows that the printed digits are enough to restore the
        // transmitted integers exactly.
        EXPECT_EQ(gpsAgain.RTCM3(), gps.RTCM3());
        // 301 is 256 + 45: the low eight bits of the IODC are the IODE, and that is what
        // corrections refer to.
        EXPECT_EQ(gpsAgain.IOD(), 45); // the IODE, although the IODC is 301
        EXPECT_EQ(glonassAgain.RTCM3(), glonass.RTCM3());
        EXPECT_EQ(glonassAgain.TOC(), glonass.TOC());
    }
}

TEST(NavRecord, GalileoAccuracyIsInMetresAndHealthInRinexBits) {
    galileoephemeris record = sampleGalileo(11, kNoon);
    record.E5aHS = 1;
    record.flags = galileoephemeris::kE5aDataInvalid;
    const std::pair<int, const char*> cases[] = {
        {49, " 4.9"}, {74, " 9.8"}, {99, " 1.96"}, {107, " 3.12"}, {126, "-1.0"}};
    for (const auto& [index, metres] : cases) {
        record.SISA = index;
        const std::vector<std::string> lines = splitLines(t_ephGal(record, kNoon).toString(3.01));
        EXPECT_THAT(lines.at(5), HasSubstr(" 2.580000000000e+02 2.305000000000e+03"));
        EXPECT_THAT(lines.at(6), StartsWith(std::string("    ") + metres));
        // 24 is 8 for the invalid E5a data plus 16 for E5aHS = 1, which starts one bit higher.
        EXPECT_THAT(lines.at(6), HasSubstr(" 2.400000000000e+01"));
    }
}

TEST(EphStore, KeepsTheTwoLatestAndFollowsAnUpload) {
    const struct {
        double seconds;
        int iode;
        bool taken;
    } arrivals[] = {
        {0, 1, true},      {0, 1, false},     {-7200, 0, false},
        {7200, 2, true},   {7184, 60, true}, // an upload: a new IODE, 16 s earlier
        {7200, 2, false},                    // a slower stream must not undo it
        {7168, 60, false}, {6864, 61, false},
    };
    t_ephStore store;
    // The upload at 7184 becomes the last one and pushes 7200 to prev, so the pair is not ordered
    // by time alone. 7168 repeats the IODE of the last one, and 6864 has a new IODE but is 320 s
    // earlier, too far back for an upload.
    for (const auto& [seconds, iode, taken] : arrivals) {
        EXPECT_EQ(store.put(gpsEph(kNoon + seconds, iode)), taken) << seconds;
    }
    const t_ephPair& pair = *store.find({'G', 5});
    EXPECT_EQ(pair.last->IOD(), 60);
    EXPECT_EQ(pair.withIOD(2), pair.prev);
    EXPECT_EQ(pair.withIOD(1), nullptr);

    EXPECT_FALSE(store.put(nullptr));
    EXPECT_FALSE(store.put(std::make_shared<t_ephGPS>(sampleGps(100000, kNoon), kNoon)));
    EXPECT_EQ(store.find({'G', 6}), nullptr);
}

} // namespace
