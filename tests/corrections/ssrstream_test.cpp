/*
 * Feeds whole byte streams to the SSR stream decoder and compares the text lines of the epochs
 * that come out. A set of messages is held back until one arrives without the flag that more
 * follow, or until times no longer agree. The tests cover damage, foreign messages, broken sets
 * and the completion of short time stamps to full GPS times.
 */
#include "corrections/ssrstream.h"
#include "tests/support/ssrframes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::StartsWith;

const ruxTime kNow(2111, 345600.0);
// The same instant as kNow in GLONASS time, which is 3 hours ahead of UTC, while GPS is 18 leap
// seconds ahead of it.
constexpr int kGlonassNow = 10800 - 18;

// Each call starts with a new stream and does not flush it at the end, so a set that was never
// closed gives no lines.
std::vector<std::string> linesOf(std::string_view bytes, const ruxTime& now = kNow,
                                 std::size_t blockSize = 4096) {
    t_ssrStream stream;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < bytes.size(); i += blockSize) {
        for (const t_corrEpoch& epoch : stream.decode(asBytes(bytes.substr(i, blockSize)), now)) {
            lines.insert(lines.end(), epoch.lines.begin(), epoch.lines.end());
        }
    }
    return lines;
}

// Galileo corrections give no lines, but their flag still says whether the set goes on.
std::string galileoFrame(bool moreMessagesFollow) {
    t_bitWriter bits;
    bits.writeUnsigned(1241, 12);
    bits.writeUnsigned(0, 24);
    bits.writeFlag(moreMessagesFollow);
    bits.writeUnsigned(0, 30);
    return makeRtcm3Frame(bits.bytes());
}

TEST(SsrStream, EveryMessageOfASetComesOutAndForeignOrDamagedFramesCostOnlyThemselves) {
    std::string damaged = ssrFrame(1062, 345600, true);
    // One flipped bit makes the CRC fail, so no 1062 line may appear below.
    damaged[12] ^= 1;
    const std::string biases =
        MakeBias({{{'G', e_ssrContent::codeBias}, 345600, 5, true}, {{7, {{11, -1.5F}}}}});
    // The first three bytes look like the header of a 1023-byte message, which must not swallow
    // the frames behind it. The flag of the last frame alone closes the set.
    const std::string bytes = "\xD3\x03\xFFnoise" + ssrFrame(1057, 345600, true) + damaged +
                              ssrFrame(1064, kGlonassNow, true) + galileoFrame(true) + biases +
                              ssrFrame(1058, 345600, true) + galileoFrame(false);
    for (const std::size_t blockSize : {1, 4096}) {
        // Lines are grouped by content and system, not by arrival: 1058 comes before 1064 although
        // it was sent later. The heading counts satellites, so G05 counts once for its two lines.
        EXPECT_THAT(linesOf(bytes, kNow, blockSize),
                    ElementsAre("! Orbits/Clocks: 1 GPS 1 Glonass",
                                StartsWith("1057 2 2111 345600.0 G05    77      1.000"),
                                StartsWith("1058 2 2111 345600.0 G05    77     -0.125"),
                                StartsWith("1064 2 2111 345600.0 R05     0     -0.125"),
                                "! Biases: 1 GPS 0 Glonass",
                                "1059 5 2111 345600.0 G07 1 11   -1.500"));
    }
}

TEST(SsrStream, AFrameOfAnotherMessageIsSkippedWholeWhateverItHolds) {
    // The correction frame start inside the ephemeris must not be taken for a frame of its own.
    const std::string bytes = ephemerisFrameWithSsrStartInside() + ssrFrame(1060, 345600, true) +
                              ssrFrame(1066, kGlonassNow);
    for (const std::size_t blockSize : {1, 4096}) {
        EXPECT_THAT(linesOf(bytes, kNow, blockSize),
                    ElementsAre("! Orbits/Clocks: 1 GPS 1 Glonass",
                                StartsWith("1060 2 2111 345600.0 G05    77"),
                                StartsWith("1066 2 2111 345600.0 R05    77")));
    }
}

TEST(SsrStream, WhatRemainsOfBrokenSetsKeepsItsOwnEpochs) {
    const std::string bytes = ssrFrame(1066, kGlonassNow, true) + ssrFrame(1060, 345605, true) +
                              ssrFrame(1066, kGlonassNow + 5);
    // The first two messages are 5 s apart, since GLONASS second 10782 is GPS second 345600. Each
    // keeps its time under its own heading, and the third does not join the 1060 of the same time.
    EXPECT_THAT(linesOf(bytes), ElementsAre(StartsWith("!"), StartsWith("1060 2 2111 345605.0"),
                                            StartsWith("!"), StartsWith("1066 2 2111 345600.0"),
                                            StartsWith("!"), StartsWith("1066 2 2111 345605.0")));
}

// A stamp lacks the week, and for GLONASS the day as well; the candidate nearest to the clock is
// taken. In the last case the clock is already 2 s past Moscow's midnight (75620 - 18 + 10800 =
// 86402), yet the stamp 86395 belongs to the day before.
TEST(SsrStream, WeekAndDayComeFromTheClock) {
    const struct {
        int number, epochTime;
        ruxTime now;
        const char* head;
    } cases[] = {
        {1060, 604790, {2112, 100.0}, "1060 2 2111 604790.0"},
        {1060, 5, {2111, 604799.0}, "1060 2 2112 5.0"},
        {1066, 3600, {2111, 79500.0}, "1066 2 2111 79218.0"},  // Moscow is a day ahead
        {1066, 10780, {2112, 5.0}, "1066 2 2111 604798.0"},    // just before the week's end
        {1066, 10785, {2111, 604799.0}, "1066 2 2112 3.0"},    // just behind it
        {1066, 86395, {2111, 75620.0}, "1066 2 2111 75613.0"}, // just before Moscow's midnight
    };
    for (const auto& [number, epochTime, now, head] : cases) {
        EXPECT_THAT(linesOf(ssrFrame(number, epochTime), now).at(1), StartsWith(head));
    }
}

} // namespace
