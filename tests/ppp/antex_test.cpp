/*
 * Builds small ANTEX files from text blocks and checks what the reader makes of them. One test
 * looks up receiver and satellite antenna offsets, the other checks that blocks in the wrong order
 * are refused with the number of the line.
 */
#include "app/ruxconst.h"
#include "ppp/ruxantex.h"
#include "ppp/ruxtides.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

std::string line(std::string content, std::string_view label) {
    content.resize(60, ' ');
    return content.append(label) + '\n';
}

// The RMS block repeats the offset record with 9 9 9, which must not overwrite the real offsets.
std::string frequency(const std::string& code, const std::string& offsets) {
    return line("   " + code, "START OF FREQUENCY") + line(offsets, "NORTH / EAST / UP") +
           "   NOAZI    0.00   -0.10\n" + line("   " + code, "END OF FREQUENCY") +
           line("   " + code, "START OF FREQ RMS") + line("9 9 9", "NORTH / EAST / UP") +
           line("   " + code, "END OF FREQ RMS");
}

// The zenith range and step describe a grid of 1e27 points, so the reader cannot make room by
// these numbers.
std::string antenna(const std::string& type, const std::string& frequencies) {
    return line("", "START OF ANTENNA") + line(type, "TYPE / SERIAL NO") +
           line("0.0 1e18 1e-9", "ZEN1 / ZEN2 / DZEN") + frequencies + line("", "END OF ANTENNA");
}

TEST(Antex, GivesReceiverAndSatelliteOffsets) {
    const t_tempDir dir;
    const std::string file =
        antenna("BLOCK IIA           G05", frequency("G01", "1 1 1")) +
        antenna("BLOCK IIF           G05", frequency("G01", "394.0 0.0 1500.0")) +
        antenna("DISH            NONE", frequency("G01", "1.0 2.0 100.0") +
                                            frequency("G02", "1.0 2.0 120.0") +
                                            frequency("E05", "0 0 500.0")) +
        antenna("SINGLE          NONE", frequency("G01", "0 0 50.0"));
    ruxAntex antex;
    ASSERT_EQ(antex.readFile(dir.write("a.atx", file)), 0);

    // Up offsets of 100 and 120 mm combine free of the ionosphere to 2.5457 * 100 - 1.5457 * 120 =
    // 69.09 mm. Times sin 30° and in metres with a minus sign this is -0.03454. E05 has no part in
    // it.
    EXPECT_NEAR(antex.pco("DISH            NONE", 30.0 * kRadPerDeg).value(), -0.03454, 1e-5);
    EXPECT_EQ(antex.pco("SINGLE          NONE", 1.0), 0.0);
    EXPECT_FALSE(antex.pco("DISH", 1.0));

    constexpr double kMjd = 60445.25;
    // G05 occurs twice and the later block counts. The satellite stands above the pole, so its
    // axis towards the Earth is -z and 1500 mm become -1.5 m, while 394 mm point to the Sun's
    // side.
    const Vector3 offset = antex.satCoMcorrection({'G', 5}, kMjd, {0.0, 0.0, 26560e3}).value();
    EXPECT_NEAR(offset.z(), -1.5, 1e-9);
    EXPECT_TRUE(offset.head<2>().isApprox(0.394 * Sun(kMjd).head<2>().normalized()));
    EXPECT_FALSE(antex.satCoMcorrection({'G', 6}, kMjd, {0.0, 0.0, 26560e3}));
}

TEST(Antex, RefusesBlocksOutOfTurn) {
    const t_tempDir dir;
    const std::string start = line("", "START OF ANTENNA");
    // In each text the record that is out of turn stands on the second line.
    for (const std::string& file : {start + start, start + line("   G01", "END OF FREQUENCY"),
                                    '\n' + line("", "END OF ANTENNA")}) {
        ruxAntex antex;
        EXPECT_EQ(antex.readFile(dir.write("a.atx", file)), -1);
        EXPECT_THAT(antex.error(), HasSubstr("a.atx, line 2"));
    }
}

} // namespace
