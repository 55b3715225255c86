/*
 * Checks the bit writer against fixed bytes, then the reader against the writer, and the range
 * checks at their limits.
 */
#include "support/bits.h"

#include <gmock/gmock.h>

#include <cmath>

TEST(Bits, FieldsAreWrittenMostSignificantBitFirst) {
    t_bitWriter writer;
    writer.writeUnsigned(1005, 12);
    writer.writeSigned(-2, 4);
    writer.writeSignMagnitude(-2, 4);
    writer.writeFlag(true);
    // 1005 in 12 bits is 0x3ED, -2 in two's complement 1110, -2 as sign and magnitude 1010, and
    // the flag a 1 padded with zeros: 3E DE A8.
    EXPECT_THAT(writer.bytes(), testing::ElementsAre(0x3E, 0xDE, 0xA8));
}

TEST(Bits, ExtremeValuesSurviveAtEveryWidthAndOffset) {
    for (int offset = 0; offset < 8; ++offset) {
        for (int width = 2; width <= kMaxFieldBits; ++width) {
            const std::int64_t largest = (std::int64_t{1} << (width - 1)) - 1;
            t_bitWriter writer;
            writer.writeUnsigned(0xFF, offset);
            writer.writeSigned(-largest - 1, width);
            // Sign and magnitude has no counterpart to -largest - 1: with 2 bits the fields hold
            // -2, -1 and 3.
            writer.writeSignMagnitude(-largest, width);
            writer.writeUnsigned(2 * largest + 1, width);

            t_bitReader reader(writer.bytes());
            reader.skip(offset);
            ASSERT_EQ(reader.readSigned(width), -largest - 1);
            ASSERT_EQ(reader.readSignMagnitude(width), -largest);
            ASSERT_EQ(reader.readUnsigned(width), 2 * largest + 1);
            ASSERT_FALSE(reader.overrun());
        }
    }
}

TEST(Bits, ReadingPastTheEndGivesZerosAndSaysSo) {
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFF};
    t_bitReader reader(bytes);
    EXPECT_EQ(reader.readInt(10), 1023);
    // Six bits are left, all ones, yet a read of seven gives 0 rather than a part of them, and so
    // does the next.
    EXPECT_EQ(reader.readInt(7), 0);
    EXPECT_EQ(reader.readInt(1), 0);
    EXPECT_TRUE(reader.overrun());
}

TEST(Bits, KnowsWhatFitsAField) {
    EXPECT_TRUE(fitsSigned(-128, 8) && fitsSigned(127, 8) && fitsUnsigned(255, 8));
    // NAN compares false with everything, so it needs a case of its own.
    EXPECT_FALSE(fitsSigned(-129, 8) || fitsSigned(128, 8) || fitsSigned(NAN, 8));
    EXPECT_FALSE(fitsUnsigned(-1, 8) || fitsUnsigned(256, 8));
}
