/*
 * Holds the SSR codec against frames packed here field by field, so that the decoder is not merely
 * checked against its own encoder. Each frame is decoded, its first satellite is printed as a
 * correction line, and the message is encoded again and must give the same bytes. The remaining
 * tests cover surplus entries, values that do not fit their fields, and the accuracy codes.
 */
#include "corrections/clock_orbit_rtcm.h"
#include "corrections/corrlines.h"
#include "tests/support/ssrframes.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using t_fields = std::vector<std::pair<std::int64_t, int>>;

/// A message packed by hand from values and widths, as RTCM 10403.3 lists them.
std::string packed(int number, int numSatellites, const t_fields& blocks) {
    // GPS stamps take 20 bits and GLONASS stamps 17; the epoch 86399 fits both.
    const bool gps = number < 1063;
    // The other messages have no datum bit: their field gets width 0 and writes nothing.
    const bool hasDatum = number == 1057 || number == 1060 || number == 1063 || number == 1066;
    t_fields fields = {{number, 12},
                       {86399, gps ? 20 : 17},
                       {9, 4},
                       {1, 1},
                       {1, hasDatum ? 1 : 0},
                       {3, 4},
                       {65000, 16},
                       {7, 4},
                       {numSatellites, 6}};
    fields.insert(fields.end(), blocks.begin(), blocks.end());
    t_bitWriter bits;
    for (const auto& [value, width] : fields) {
        bits.writeSigned(value, width);
    }
    return makeRtcm3Frame(bits.bytes());
}

// The content type decides which columns a clock or orbit line has, so it is passed along with the
// satellite.
std::string firstBody(const t_ssrMessage& message) {
    if (const auto* co = std::get_if<ClockOrbit>(&message)) {
        return corrLineBody(co->sat.at(0), co->header.messageType.content);
    }
    return corrLineBody(std::get<Bias>(message).sat.at(0));
}

std::string encoded(const t_ssrMessage& message) {
    const auto* co = std::get_if<ClockOrbit>(&message);
    return co ? MakeClockOrbit(*co) : MakeBias(std::get<Bias>(message));
}

TEST(SsrCodec, AllTwelveMessagesSurviveDecodingAndEncoding) {
    // The integers count steps of their fields: -20000 steps of 0.1 mm print as -2.000, 2500 steps
    // of 0.4 mm as 1.000.
    const t_fields orbit = {{200, 8},    {-20000, 22}, {2500, 20}, {-7500, 20},
                            {15625, 21}, {-1000, 19},  {2000, 19}};
    const t_fields clock = {{5000, 22}, {-31250, 21}, {3125000, 27}};
    t_fields combined = orbit;
    combined.insert(combined.end(), clock.begin(), clock.end());
    const struct {
        int gpsNumber;
        t_fields block;
        const char* body;
    } cases[] = {
        {1057, orbit, "   200     -2.000    1.000   -3.000      0.01562   -0.00400    0.00800"},
        {1058, clock, "     0      0.500     -0.03125      0.06250"},
        {1059, {{2, 5}, {0, 5}, {-150, 14}, {11, 5}, {25, 14}}, " 2 0   -1.500 11    0.250"},
        {1060, combined,
         "   200      0.500   -2.000    1.000   -3.000     -0.03125    0.01562   -0.00400    "
         "0.00800      0.06250"},
        {1061, {{8, 6}}, "     0   0.002000"},
        {1062, {{-2500, 22}}, "     0     -0.250"},
    };
    for (const auto& [gpsNumber, block, body] : cases) {
        // The GLONASS twin has a number 6 higher and a satellite field of 5 bits in place of 6;
        // satellite 23 fits both.
        for (const auto& [number, idBits] : {std::pair(gpsNumber, 6), {gpsNumber + 6, 5}}) {
            SCOPED_TRACE(number);
            t_fields fields = {{23, idBits}};
            fields.insert(fields.end(), block.begin(), block.end());
            const std::string frame = packed(number, 1, fields);
            const t_ssrMessage message = ssrMessagesOf(frame).at(0);
            EXPECT_EQ(firstBody(message), body);
            EXPECT_EQ(encoded(message), frame);
            // Header and CRC take 6 bytes, so a length less 7 cuts the last byte off the message,
            // which must then be refused.
            EXPECT_FALSE(GetClockOrbitBias(asBytes(frame).subspan(3, frame.size() - 7)));
        }
    }
}

TEST(SsrCodec, SurplusSatellitesAndBiasesAreReadPast) {
    t_fields blocks;
    for (int id = 1; id <= 26; ++id) {
        // Twelve biases are two more than are kept. If those two were not read, satellite 2 would
        // start at the wrong bit.
        const int numBiases = id == 1 ? 12 : 1;
        blocks.insert(blocks.end(), {{id, 5}, {numBiases, 5}});
        for (int i = 0; i < numBiases; ++i) {
            blocks.insert(blocks.end(), {{i, 5}, {100 * id, 14}});
        }
    }
    const Bias bias = std::get<Bias>(ssrMessagesOf(packed(1065, 26, blocks)).at(0));
    ASSERT_EQ(bias.sat.size(), 24U);
    EXPECT_EQ(bias.sat.front().codeBias.size(), 10U);
    // The last satellite kept is 24, whose bias was packed as 2400 steps of 0.01.
    EXPECT_EQ(bias.sat.back().codeBias.at(0).bias, 24.0F);
}

TEST(SsrCodec, TheEncoderTruncatesAndNeverWraps) {
    // The first four satellites each have one value that cannot be sent: 209.72 is 2097200 steps
    // where 22 signed bits end at 2097151, and NaN, IOD 256 and ID 32 fit no field either.
    ClockOrbit co = {{.messageType = {'R', e_ssrContent::combined}},
                     {{.ID = 1, .deltaRadial = 209.72},
                      {.ID = 2, .deltaClockC0 = std::nan("")},
                      {.ID = 3, .IOD = 256},
                      {.ID = 32},
                      {.ID = 4, .deltaRadial = -0.00015, .deltaClockC0 = 209.71515}}};
    const ClockOrbit sent = std::get<ClockOrbit>(ssrMessagesOf(MakeClockOrbit(co)).at(0));
    ASSERT_EQ(sent.sat.size(), 1U);
    // -1.5 steps become -1 and 2097151.5 become 2097151, the largest that fits; rounding would
    // have overflowed.
    EXPECT_DOUBLE_EQ(sent.sat[0].deltaRadial, -0.0001);
    EXPECT_DOUBLE_EQ(sent.sat[0].deltaClockC0, 209.7151);

    // Without satellite 4 nothing can be sent, and the result is no frame rather than an empty
    // message.
    co.sat.pop_back();
    EXPECT_EQ(MakeClockOrbit(co), "");
}

TEST(SsrCodec, AccuracyCodesCoverTheirValues) {
    for (int code = 0; code < 64; ++code) {
        EXPECT_EQ(ValueToURA(URAToValue(code)), code);
    }
    // A value between two codes takes the higher one: 5.4665 is exactly code 62, and 5.47 is
    // already 63.
    EXPECT_EQ(ValueToURA(0.0002), 1);
    EXPECT_EQ(ValueToURA(5.4665), 62);
    EXPECT_EQ(ValueToURA(5.47), 63);
}

} // namespace
