/*
 * Checks that a paced report lets the first record through, holds back those of the next minute
 * and then tells their number. The tests move a fake clock, so no real time passes.
 */
#include "support/reportpace.h"
#include "tests/support/fakeclock.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::Optional;

namespace {

class PacedReport : public testing::Test {
protected:
    std::optional<std::string> record(const char* text) {
        return report.count([text] { return std::string(text); });
    }

    // Declared before the report, so that the clock is set when the report is built and outlives
    // it.
    t_fakeClock clock{"2024-03-13T16:35:45"};
    t_pacedReport report{"STA: old observation(s)", "record"};
};

TEST_F(PacedReport, TellsWhenItBeginsAndThenOnceAMinuteWithTheCount) {
    EXPECT_THAT(record("STA: old observation G05"),
                Optional(std::string("STA: old observation G05")));
    EXPECT_EQ(record("STA: old observation G06"), std::nullopt);
    EXPECT_EQ(report.due(), std::nullopt);
    clock.advance(59s);
    EXPECT_EQ(record("STA: old observation G07"), std::nullopt);
    clock.advance(1s);
    // The count of 3 is G06, G07 and G08: the record that brings the report is counted too.
    EXPECT_THAT(
        record("STA: old observation G08"),
        Optional(std::string("STA: old observation G08, 3 records skipped since the last report")));
}

TEST_F(PacedReport, TellsWhatWasHeldBackAMinuteLaterOrAtTheEndWithoutAnotherRecord) {
    ASSERT_TRUE(record("STA: old observation G05"));
    EXPECT_EQ(report.rest(), std::nullopt) << "nothing is held back";

    ASSERT_FALSE(record("STA: old observation G06"));
    clock.advance(59s);
    EXPECT_EQ(report.due(), std::nullopt);
    clock.advance(1s);
    // No record brings this report, so it has the general text in place of a record's own.
    EXPECT_THAT(report.due(), Optional(std::string("STA: old observation(s), 1 record skipped "
                                                   "since the last report")));
    EXPECT_EQ(report.due(), std::nullopt);

    // That summary was a report, so the next record waits for the next minute.
    ASSERT_FALSE(record("STA: old observation G07"));
    ASSERT_FALSE(record("STA: old observation G08"));
    // rest() does not wait for the minute to end. It tells of G07 and G08, and a second call finds
    // nothing left.
    EXPECT_THAT(report.rest(), Optional(std::string("STA: old observation(s), 2 records skipped "
                                                    "since the last report")));
    EXPECT_EQ(report.rest(), std::nullopt);
}

} // namespace
