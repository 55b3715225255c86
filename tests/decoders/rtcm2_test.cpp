/*
 * Encodes RTCM 2 messages and runs them through the decoder as a stream would. The fixture packs
 * fields into parity-chained words, builds the messages of an epoch from one known range, and
 * reports deliveries as short strings such as "G07@0". Observations, antenna data and corrections
 * are each followed to the decoder's results. Frames have to be decoded in the order they were
 * built, and the fixed clock supplies the hour that the messages lack.
 */
#include "app/ruxapp.h"
#include "decoders/RTCM2Decoder.h"
#include "decoders/glonasschannels.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/rtcm2encoder.h"

#include <cmath>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::string_view kNow = "2012-09-20T10:15:30";
const ruxTime kTime(kNow);
constexpr int kSecondOfHour = 15 * 60 + 30;
constexpr int kLeapSeconds = 16;
constexpr double kRange = 21234567.88;
const Vector3 kStation = {4027893.60, 307045.90, -4919475.10};

struct t_field {
    std::int64_t value;
    int width;
};
using t_fields = std::vector<t_field>;

class Rtcm2 : public AppTest {
protected:
    /// Frames must be decoded in the order in which they were made: their parity is chained.
    std::string frame(int type, const t_fields& data, int zCount = 0) {
        t_bitWriter body;
        for (const auto& [value, width] : data) {
            body.writeSigned(value, width);
        }
        // Counted before the padding below, and rounded up to whole 24-bit words.
        const std::uint32_t numWords = (body.position() + 23) / 24;
        std::string bytes = _encoder.word(0x66 << 16 | type << 10);
        bytes += _encoder.word(zCount << 11 | numWords << 3);
        // Lets the last word be read in full even when the data end inside it.
        body.writeUnsigned(0, 24);
        t_bitReader words(body.bytes());
        for (std::uint32_t i = 0; i < numWords; ++i) {
            bytes += _encoder.word(words.readInt(24));
        }
        return bytes;
    }

    /// A message 18 to 21, in which satellites 7 and 32 have the same 40 bits of data.
    std::string rtk(int type, int band, char system, int second, const t_fields& data,
                    bool more = false) {
        // The header counts steps of 0.6 s and this field holds the rest: second 931 is 1551
        // steps, or 930.6 s, and 400000 microseconds.
        const int microseconds = second * 1000000 % 600000;
        t_fields fields = {{band, 1}, {0, 3}, {microseconds, 20}};
        // Satellite 32 does not fit 5 bits and is sent as 0.
        for (const int id : {7, 0}) {
            fields.insert(fields.end(), {{more, 1}, {band, 1}, {system == 'R', 1}, {id, 5}});
            fields.insert(fields.end(), data.begin(), data.end());
        }
        return frame(type, fields, second * 10 / 6);
    }

    /// The four messages of a system's epoch, some seconds after kNow.
    std::string observations(char system, int offset) {
        // GLONASS messages are stamped in UTC, which is behind GPS time by the leap seconds.
        const int second = kSecondOfHour + offset - (system == 'R' ? kLeapSeconds : 0);
        std::string bytes;
        for (const int band : {0, 1}) {
            const double cycles = kRange / (band == 0 ? t_CST::lambda1 : t_CST::lambda2);
            // The phase is sent with its sign reversed in 1/256 cycle. About 1.1e8 cycles are far
            // beyond 32 bits, so only the low bits travel and the decoder has to restore multiples
            // of 2^24 cycles with the help of the range.
            bytes +=
                rtk(18, band, system, second, {{3 + band, 8}, {std::llround(-cycles * 256), 32}});
            // The second band's range is one step of 0.02 m longer, so that the two cannot be
            // confused.
            bytes +=
                rtk(19, band, system, second, {{0, 8}, {std::llround(kRange / 0.02) + band, 32}});
        }
        return bytes;
    }

    std::string stationPosition() {
        t_fields fields;
        for (const double coordinate : kStation) {
            fields.push_back({std::llround(coordinate * 100), 32});
        }
        return frame(3, fields);
    }

    /// The satellites that these bytes deliver, with the seconds after kNow.
    std::string decode(std::string_view bytes) {
        decoder.clearResults();
        decoder.Decode(bytes, errmsg);
        std::string delivered;
        for (const t_obs& obs : decoder.decodedObs) {
            delivered +=
                obs.prn().toString() + '@' + std::to_string(std::lround(obs.time() - kTime)) + ' ';
        }
        return delivered;
    }

    t_fakeClock clock{kNow};
    RTCM2Decoder decoder;
    std::vector<std::string> errmsg;

private:
    t_rtcm2Encoder _encoder;
};

} // namespace

TEST_F(Rtcm2, DecodesRangesAndWholePhasesByteByByte) {
    for (const char byte : observations('G', 0)) {
        // Looks at the result of the previous byte: nothing may be delivered before the fourth
        // message is complete, although no message says that more follow.
        ASSERT_THAT(decoder.decodedObs, IsEmpty());
        decode({&byte, 1});
    }
    ASSERT_EQ(decoder.decodedObs.size(), 2);
    const t_obs& obs = decoder.decodedObs[0];
    EXPECT_EQ(obs.time(), kTime);
    EXPECT_NEAR(obs.measdata("C1", 2), kRange, 1e-6);
    EXPECT_NEAR(obs.measdata("P2", 2), kRange + 0.02, 1e-6);
    // Half a step of 1/256 cycle is just below 0.002.
    EXPECT_NEAR(obs.measdata("L1", 2), kRange / t_CST::lambda1, 0.002);
    EXPECT_NEAR(obs.measdata("L2", 2), kRange / t_CST::lambda2, 0.002);
    EXPECT_EQ(obs.slipCntL1, 3);
    EXPECT_EQ(obs.slipCntL2, 4);
}

TEST_F(Rtcm2, WaitsForGlonassOnceItHasShownButOnlyUntilTheNextEpoch) {
    t_glonassChannels channels;
    // Only satellite 7 gets a channel; R32 is delivered nevertheless.
    channels.learn(7, 5);
    app().storeGlonassSlotNums(channels.table);

    // No GLONASS has been seen yet, so GPS alone makes the epoch complete. From the next call on,
    // GPS is held until the GLONASS of its time arrives.
    EXPECT_EQ(decode(observations('G', 0)), "G07@0 G32@0 ");
    EXPECT_EQ(decode(observations('R', 0)), "");
    EXPECT_EQ(decode(observations('G', 1)), "");
    EXPECT_EQ(decode(observations('R', 1)), "G07@1 G32@1 R07@1 R32@1 ");
    EXPECT_EQ(decoder.decodedObs.at(2).slotNum, 5);

    // The GLONASS of one epoch and the GPS of the next are lost.
    EXPECT_EQ(decode(observations('G', 2)), "");
    EXPECT_EQ(decode(observations('R', 3)), "");
    // The GPS of second 4 releases second 2, which had waited in vain for its GLONASS.
    EXPECT_EQ(decode(observations('G', 4)), "G07@2 G32@2 ");
}

TEST_F(Rtcm2, APhaseThatNeverCameStaysMissing) {
    // Satellite 9 has a range on the first band and nothing else. Its phase must stay 0.0 and not
    // be made up from that range.
    decode(frame(19, {{0, 4}, {0, 20}, {9, 8}, {0, 8}, {1000000000, 32}}, kSecondOfHour * 10 / 6));
    EXPECT_EQ(decode(observations('G', 0)), "G09@0 G07@0 G32@0 ");
    EXPECT_EQ(decoder.decodedObs.at(0).measdata("L1", 2), 0.0);
}

TEST_F(Rtcm2, GoesOnBehindDamageAndEmptyMessages) {
    std::string bytes = stationPosition();
    // Byte 17 lies in the data, behind the two header words. The type 3 message fails its parity
    // and is missing from the types listed below.
    bytes[17] ^= 1;
    // These messages have a header without data. They are listed by type but must not yield a
    // position.
    for (const int type : {22, 24, 3, 18, 21, 1}) {
        bytes += frame(type, {}) + "\r\n";
    }
    decode(bytes);
    EXPECT_THAT(decoder.msgTypes, ElementsAre(22, 24, 3, 18, 21, 1));
    EXPECT_THAT(decoder.antennaPositions, IsEmpty());
}

TEST_F(Rtcm2, ReportsTheAntenna) {
    // The offsets come before the position and count 1/256 cm: -128 is -0.5 cm, which gives the
    // 0.005 m taken from Y below.
    decode(frame(22, {{64, 8}, {-128, 8}, {0, 8}}));
    decode(stationPosition());
    ASSERT_EQ(decoder.antennaPositions.size(), 1);
    EXPECT_EQ(decoder.antennaPositions[0].refPoint, t_antInfo::APC);
    EXPECT_NEAR(decoder.antennaPositions[0].Y, kStation.y() - 0.005, 1e-6);

    // Type 24 has steps of 0.1 mm, so -59 is -0.0059 m and 15000 is a height of 1.5 m. The offsets
    // of type 22 are not added to it.
    decode(
        frame(24, {{-59, 38}, {0, 2}, {123, 38}, {0, 2}, {-49194751001, 38}, {1, 2}, {15000, 18}}));
    ASSERT_EQ(decoder.antennaPositions.size(), 1);
    EXPECT_NEAR(decoder.antennaPositions[0].X, -0.0059, 1e-6);
    EXPECT_NEAR(decoder.antennaPositions[0].Z, -4919475.1001, 1e-6);
    EXPECT_NEAR(decoder.antennaPositions[0].height, 1.5, 1e-6);

    decode(frame(23, {{2, 8}, {'A', 8}, {'B', 8}}));
    EXPECT_THAT(decoder.antennaDescriptors, ElementsAre("AB"));
    // The length claims three characters where the message holds two, so there is no descriptor.
    decode(frame(23, {{3, 8}, {'A', 8}, {'B', 8}}));
    EXPECT_THAT(decoder.antennaDescriptors, IsEmpty());
}

TEST_F(Rtcm2, RebuildsObservationsFromCorrections) {
    // Second 930 of the hour is taken off, which puts the ephemeris at the full hour.
    const int toe = static_cast<int>(kTime.gpssec()) - 930;
    const gpsephemeris record = {.satellite = 7,
                                 .IODE = 45,
                                 .GPSweek = kTime.gpsw(),
                                 .IODC = 45,
                                 .TOC = toe,
                                 .TOE = toe,
                                 .kepler = {.af0 = 1e-4, .M0 = 4.0, .sqrtA = 5153.6, .i0 = 0.96}};
    app().slotNewGPSEph(record);
    // Corrections turn into observations only with a station position and an ephemeris of the same
    // IOD, so both are given first.
    decode(stationPosition());
    // The phase correction is -512 / 256 = -2 cycles, and the flag that more follows holds the
    // epoch back. The range correction in the next message is 150 * 0.02 = 3 m.
    EXPECT_EQ(decode(rtk(20, 0, 'G', kSecondOfHour, {{6, 8}, {45, 8}, {-512, 24}}, true)), "");
    EXPECT_EQ(decode(rtk(21, 0, 'G', kSecondOfHour, {{0, 8}, {45, 8}, {150, 16}, {0, 8}})),
              "G07@0 ");
    EXPECT_THAT(errmsg, ElementsAre("missing eph for G32 , IODs L1: 45   P1: 45   "));

    // The same range by the first-order Sagnac term, in place of a turned station.
    const t_ephGPS eph(record, kTime);
    // One step is enough: during the flight the distance changes by less than 100 m, which shifts
    // the travel time by well under a microsecond.
    const double travelTime = (eph.position(kTime)->position - kStation).norm() / t_CST::c;
    const t_satState satellite = *eph.position(kTime - travelTime);
    const Vector3& xyz = satellite.position;
    const double range =
        (xyz - kStation).norm() - satellite.clock * t_CST::c +
        t_CST::omega / t_CST::c * (xyz.x() * kStation.y() - xyz.y() * kStation.x());
    const t_obs& obs = decoder.decodedObs.at(0);
    // Corrections are subtracted, so the range loses 3 m and the phase gains 2 cycles.
    EXPECT_NEAR(obs.measdata("C1", 2), range - 3.0, 0.005);
    EXPECT_NEAR(obs.measdata("L1", 2), range / t_CST::lambda1 + 2.0, 0.02);
    EXPECT_EQ(obs.slipCntL1, 6);
    EXPECT_FALSE(obs.hasGroup(e_bandGroup::l2P));
}

// The nearest hour may lie in the week before or after, and at an exact tie of 1800 s the later
// one is taken.
TEST(Rtcm2Time, TheHourIsTheNearestOne) {
    EXPECT_EQ(rtcm2::resolveEpoch(3590, {1700, 10.0}), ruxTime(1699, 604790.0));
    EXPECT_EQ(rtcm2::resolveEpoch(12, {1699, 604700.0}), ruxTime(1700, 12.0));
    EXPECT_EQ(rtcm2::resolveEpoch(0, {1700, 1800.0}), ruxTime(1700, 3600.0));
}
