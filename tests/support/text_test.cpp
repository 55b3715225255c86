/*
 * Compares number formatting with printf and number parsing with fixed samples, then checks that
 * splitting text into lines does not depend on how the text is cut into blocks. The tests share no
 * state; the last one writes its input into a temporary folder of its own.
 */
#include "support/lines.h"
#include "support/numbertext.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

using testing::ElementsAre;
using testing::HasSubstr;

TEST(NumberText, WritesWhatPrintfWrites) {
    std::vector values = {0.0, -0.0, -0.0004, 0.0005, 0.125, 2.5, 999.9995, 1e15, -1e300, HUGE_VAL};
    std::mt19937 random(1);
    // The exponent runs from -20 to 39, so the values reach from about a millionth to some 1e11.
    // The fixed seed makes a failing value come back in the next run.
    for (int i = 0; i < 20000; ++i) {
        const double value = std::ldexp(std::normal_distribution()(random), i % 60 - 20);
        values.push_back(i % 2 ? value : std::round(value * 1e4) / 1e4); // many near a tie
    }
    for (const double value : values) {
        std::string text;
        appendFixed(text, value, 14, 3);
        appendFixed(text, value, 0, 0);
        appendFixed(text, value, 20, 12);
        appendScientific(text, value, 19, 12);
        ASSERT_EQ(text, formatText("%14.3f%.0f%20.12f%19.12e", value, value, value, value));
    }

    // The sign counts towards the width and the zeros go behind it: -5 in 4 places is "-005". A
    // number wider than its field is written in full, as 1234 in 2 places.
    std::string text;
    appendInt(text, -5, 4, '0');
    appendFixed(text, -1.5, 7, 2, '0');
    appendInt(text, 1234, 2);
    EXPECT_EQ(text, "-005-001.501234");
}

TEST(NumberText, ReadsOnlyWholeFiniteNumbers) {
    EXPECT_EQ(parseInt(" 010 "), 10);
    EXPECT_EQ(parseDouble("+.5e1\r"), 5.0);
    EXPECT_EQ(parseFortranDouble(" -.123D+02"), -12.3);
    for (const char* text : {"", " ", "4x", "1 2", "+-1", "0x10", "nan", "-inf", "1e999", "1,5"}) {
        EXPECT_FALSE(parseInt(text) || parseDouble(text) || parseFortranDouble(text)) << text;
    }
    // One more than the largest 32-bit int.
    EXPECT_FALSE(parseInt("2147483648"));
}

TEST(Lines, AreTheSameForBlocksOfAnySize) {
    // With a block size of 1 the "\r" and "\n" of a line end arrive apart. "12345\r\n" fills the
    // limit of 5 exactly and must not count as cut, so the "\r" may not use up a place.
    const std::string_view text = "one\r\n\n12345\r\n123456789\nrest";
    for (std::size_t size = 1; size <= text.size(); ++size) {
        t_lineSplitter splitter(5);
        std::vector<std::string> lines;
        for (std::size_t first = 0; first < text.size(); first += size) {
            std::string_view block = text.substr(first, size);
            while (const auto line = splitter.next(block)) {
                lines.push_back(std::string(*line) + (splitter.wasCut() ? "..." : ""));
            }
        }
        EXPECT_THAT(lines, ElementsAre("one", "", "12345", "12345...")) << size;
        EXPECT_EQ(splitter.takeRest(), "rest");
    }
}

TEST(Lines, ReaderTellsACutOffLastLineAndAFileItCannotRead) {
    const t_tempDir dir;
    // With a limit of 3, the rest of the long line is skipped and not returned as further lines.
    // The line that was put back is not counted twice, hence line number 2 at the end.
    t_lineReader reader(dir.write("text", std::string(200000, 'x') + "\nlast"), 3);
    EXPECT_EQ(reader.next(), "xxx");
    EXPECT_TRUE(reader.wasTerminated());
    reader.putBack();
    EXPECT_EQ(reader.next(), "xxx");
    EXPECT_EQ(reader.next(), "las");
    EXPECT_FALSE(reader.wasTerminated());
    EXPECT_EQ(reader.next(), std::nullopt);
    EXPECT_EQ(reader.lineNumber(), 2);
    EXPECT_EQ(reader.error(), "");

    EXPECT_THAT(t_lineReader(dir.path("absent")).error(), HasSubstr("absent: No such file"));
    EXPECT_THAT(t_lineReader(dir.path()).error(), HasSubstr("Is a directory"));
}
