/*
 * Feeds frames built in memory to the parser and checks what it appends to the two output vectors.
 * recordImage lays out one observation as raw bytes, helpers from the support header wrap such
 * records or an ephemeris into frames, and the fixture's parser is kept from call to call because
 * a frame arrives in many pieces. One test compares a good epoch and ephemeris field by field; the
 * other surrounds one good record with damaged and impossible input.
 */
#include "decoders/zeboparser.h"
#include "tests/support/zeboframes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Its gaps and addresses are rubbish, as a sender's are.
std::string recordImage(char system, int number, double secondsOfWeek = 345600.5) {
    std::string image(736, '\xAB');
    putImage(image, 21, system);
    putImage(image, 24, number);
    putImage(image, 28, -4);
    putImage(image, 32, 1700);
    putImage(image, 40, secondsOfWeek);
    putImage(image, 52, 17);
    // measValues[i] lies at 80 + 8 * i, so the value put at 392 below is index 39: (392 - 80) / 8.
    putImage(image, 80, 21234567.891);
    putImage(image, 88, double{NAN});
    putImage(image, 392, 45.25);
    putImage(image, 408, kLockLostL2);
    return image;
}

const gpsephemeris kEphemeris = {.flags = 2,
                                 .satellite = 5,
                                 .GPSweek = 1700,
                                 .TOE = 7200,
                                 .kepler = {.af0 = 1e-4, .sqrtA = 5153.6, .IDOT = 1e-10},
                                 .TGD = 1e-9};

class Zebo : public testing::Test {
protected:
    void parseByteByByte(const std::string& bytes) {
        // One byte a call is the finest split there is, so whatever the parser needs of a frame
        // must survive between calls.
        for (const std::uint8_t byte : asBytes(bytes)) {
            parser.parse({&byte, 1}, observations, ephemerides);
        }
    }

    t_zeboParser parser;
    std::vector<t_obs> observations;
    std::vector<gpsephemeris> ephemerides;
};

} // namespace

TEST_F(Zebo, ReadsTheImagesFieldByField) {
    EXPECT_EQ(cal_crc(asBytes("123456789")), 0x2189);
    parseByteByByte(zeboEpochFrame(2, recordImage('G', 5) + recordImage('R', 12)) +
                    zeboEphemerisFrame(kEphemeris));
    EXPECT_EQ(ephemerides, std::vector{kEphemeris});
    ASSERT_EQ(observations.size(), 2);
    const t_obs& obs = observations[1];
    EXPECT_EQ(obs.prn(), (t_prn{'R', 12}));
    EXPECT_EQ(obs.slotNum, -4);
    EXPECT_EQ(obs.time(), ruxTime(1700, 345600.5));
    EXPECT_EQ(obs.slipCntL2, 17);
    EXPECT_EQ(obs.measValues[0], 21234567.891);
    // The image holds NaN here; it is expected to arrive as zero.
    EXPECT_EQ(obs.measValues[1], 0.0);
    EXPECT_EQ(obs.measValues[39], 45.25);
    EXPECT_EQ(obs.dataFlags2, kLockLostL2);
    EXPECT_EQ(obs.codeTypes, t_obs().codeTypes);
    EXPECT_STREQ(obs.staID, "");
}

TEST_F(Zebo, SkipsWhatIsDamagedOrImpossible) {
    std::string flipped = zeboEphemerisFrame(kEphemeris);
    flipped[100] ^= 1;
    gpsephemeris unknownSatellite = kEphemeris;
    unknownSatellite.satellite = 77;
    // Five unusable records precede the good one in the same frame, so neither dropping the frame
    // nor stopping at the first bad record would pass.
    const std::string records = recordImage('X', 5) + recordImage('G', 0) + recordImage('G', 33) +
                                recordImage('G', 5, NAN) + recordImage('G', 5, 1e300) +
                                recordImage('E', 36);
    parseByteByByte("noise\x02\x07" + flipped + zeboEphemerisFrame(unknownSatellite) +
                    zeboEpochFrame(-1, "") + zeboEpochFrame(257, "") + zeboEpochFrame(6, records));
    EXPECT_TRUE(ephemerides.empty());
    ASSERT_EQ(observations.size(), 1);
    EXPECT_EQ(observations[0].prn(), (t_prn{'E', 36}));
}
