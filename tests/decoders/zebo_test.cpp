#include "decoders/zeboparser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

template <typename Value>
void put(std::string& image, std::size_t offset, Value value) {
    std::memcpy(&image.at(offset), &value, sizeof value);
}

/// Its gaps and addresses are rubbish, as a sender's are.
std::string recordImage(char system, int number, double secondsOfWeek = 345600.5) {
    std::string image(736, '\xAB');
    put(image, 21, system);
    put(image, 24, number);
    put(image, 28, -4);
    put(image, 32, 1700);
    put(image, 40, secondsOfWeek);
    put(image, 52, 17);
    put(image, 80, 21234567.891);
    put(image, 88, double{NAN});
    put(image, 392, 45.25);
    put(image, 408, kLockLostL2);
    return image;
}

std::string finished(std::string frame) {
    const std::size_t size = frame.size();
    const std::uint32_t crc = cal_crc(asBytes(frame));
    frame += "crc.!";
    put(frame, size, crc);
    return frame;
}

std::string epochFrame(int count, const std::string& records) {
    std::string header(22, '?');
    put(header, 0, std::uint16_t{0x0002});
    put(header, 14, count);
    return finished(header + records);
}

std::string ephemerisFrame(const gpsephemeris& record) {
    std::string frame(198, '?');
    put(frame, 0, std::uint16_t{0x0102});
    put(frame, 6, record);
    return finished(frame);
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
    parseByteByByte(epochFrame(2, recordImage('G', 5) + recordImage('R', 12)) +
                    ephemerisFrame(kEphemeris));
    EXPECT_EQ(ephemerides, std::vector{kEphemeris});
    ASSERT_EQ(observations.size(), 2);
    const t_obs& obs = observations[1];
    EXPECT_EQ(obs.prn(), (t_prn{'R', 12}));
    EXPECT_EQ(obs.slotNum, -4);
    EXPECT_EQ(obs.time(), ruxTime(1700, 345600.5));
    EXPECT_EQ(obs.slipCntL2, 17);
    EXPECT_EQ(obs.measValues[0], 21234567.891);
    EXPECT_EQ(obs.measValues[1], 0.0);
    EXPECT_EQ(obs.measValues[39], 45.25);
    EXPECT_EQ(obs.dataFlags2, kLockLostL2);
    EXPECT_EQ(obs.codeTypes, t_obs().codeTypes);
    EXPECT_STREQ(obs.staID, "");
}

TEST_F(Zebo, SkipsWhatIsDamagedOrImpossible) {
    std::string flipped = ephemerisFrame(kEphemeris);
    flipped[100] ^= 1;
    gpsephemeris unknownSatellite = kEphemeris;
    unknownSatellite.satellite = 77;
    const std::string records = recordImage('X', 5) + recordImage('G', 0) + recordImage('G', 33) +
                                recordImage('G', 5, NAN) + recordImage('G', 5, 1e300) +
                                recordImage('E', 36);
    parseByteByByte("noise\x02\x07" + flipped + ephemerisFrame(unknownSatellite) +
                    epochFrame(-1, "") + epochFrame(257, "") + epochFrame(6, records));
    EXPECT_TRUE(ephemerides.empty());
    ASSERT_EQ(observations.size(), 1);
    EXPECT_EQ(observations[0].prn(), (t_prn{'E', 36}));
}
