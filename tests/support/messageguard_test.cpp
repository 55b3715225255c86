#include "support/messageguard.h"
#include "support/reportpace.h"
#include "tests/support/fakeclock.h"

#include <gmock/gmock.h>

#include <string>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using t_summary = t_messageGuard::t_summary;

class MessageGuard : public testing::Test {
protected:
    /// Offers the messages at once, and gives those let through.
    std::vector<std::string> offer(const std::vector<std::string>& texts, int level = 1) {
        std::vector<std::string> passed;
        for (const std::string& text : texts) {
            if (guard.pass(text, level, due)) {
                passed.push_back(text);
            }
        }
        return passed;
    }

    static std::vector<std::string> numbered(const std::string& head, int count) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.push_back(head + std::to_string(i));
        }
        return texts;
    }

    t_fakeClock clock{"2024-03-13T16:35:45"};
    t_messageGuard guard;
    std::vector<t_summary> due;
};

TEST_F(MessageGuard, TellsTheKindsApartBySourceAndByTextUpToItsNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"WTZR0: old observation G05", "WTZR0: old observation G#"},
        {"ruxModel::update: epoch 12.5 of 2024", "ruxModel::update: epoch #.# of #"},
        // A source of several words is no stream's name, and its numbers count as numbers.
        {"mountPoints entry 3 (host): port 0", "mountPoints entry # (host): port #"},
        {"Decoding 250 stream(s)", "Decoding # stream(s)"},
        // Each file is said once, and so is not held back for a name like another's.
        {"Cannot open /d/S0010136K.24O: No space left",
         "Cannot open /d/S0010136K.24O: No space left"},
        {": 7", ": #"},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(t_messageGuard::kindOf(text), kind) << text;
    }
    EXPECT_LE(t_messageGuard::kindOf(std::string(100000, 'x')).size(), 200U);
}

TEST_F(MessageGuard, LetsAFewAMinuteThroughAndCountsTheRestWithinTheMinuteAndAtTheEnd) {
    EXPECT_THAT(offer(numbered("GAL: Wrong Galileo Satellite Number ", 36)),
                ElementsAre("GAL: Wrong Galileo Satellite Number 0",
                            "GAL: Wrong Galileo Satellite Number 1",
                            "GAL: Wrong Galileo Satellite Number 2"));
    // Another stream, even of a name that differs only by a digit, is told apart.
    EXPECT_THAT(offer({"GAL2: Wrong Galileo Satellite Number 40"}), testing::SizeIs(1));
    clock.advance(59s);
    EXPECT_THAT(guard.due(), IsEmpty());

    clock.advance(1s);
    EXPECT_THAT(guard.due(), ElementsAre(t_summary{"GAL: Wrong Galileo Satellite Number 35, 33 "
                                                   "messages like it skipped since the last report",
                                                   1}));
    EXPECT_THAT(guard.due(), IsEmpty());
    EXPECT_THAT(due, IsEmpty());

    // A new minute lets a few through again; what is held back then is told at the end, at the
    // highest level of those held back.
    EXPECT_THAT(offer(numbered("GAL: Wrong Galileo Satellite Number ", 3), 0), testing::SizeIs(3));
    EXPECT_THAT(offer({"GAL: Wrong Galileo Satellite Number 7"}, 2), IsEmpty());
    EXPECT_THAT(offer({"GAL: Wrong Galileo Satellite Number 8"}, 0), IsEmpty());
    EXPECT_THAT(guard.rest(),
                ElementsAre(t_summary{"GAL: Wrong Galileo Satellite Number 8, 2 "
                                      "messages like it skipped since the last report",
                                      2}));
    EXPECT_THAT(guard.rest(), IsEmpty());
}

TEST_F(MessageGuard, ASummaryThatIsDueComesBeforeTheNextMessage) {
    offer(numbered("STA: Data timeout ", 4));
    clock.advance(61s);
    EXPECT_THAT(offer({"OTHER: connected"}), ElementsAre("OTHER: connected"));
    EXPECT_THAT(due, ElementsAre(t_summary{"STA: Data timeout 3, 1 message like it skipped since "
                                           "the last report",
                                           1}));
}

TEST_F(MessageGuard, NeverHoldsBackTheCountOfAPacedReport) {
    // As from a stream that reconnects again and again, each time with reports of its own.
    std::vector<std::string> summaries;
    for (int i = 0; i < 5; ++i) {
        t_pacedReport paced("STA: old observation(s)", "record");
        for (int record = 0; record < 2; ++record) {
            paced.count([] { return std::string("STA: old observation G05"); });
        }
        summaries.push_back(paced.rest().value_or(""));
    }
    EXPECT_EQ(offer(summaries), summaries);
}

TEST_F(MessageGuard, LetsTheFirstOfEveryKindThroughHoweverManyAndForgetsThemAfterTheirMinute) {
    // As many streams as a large caster serves, each with a message of its own, twice over.
    std::vector<std::string> firsts;
    std::vector<std::string> repeats;
    for (int i = 0; i < 5000; ++i) {
        firsts.push_back("S" + std::to_string(i) + ": Connection refused");
        repeats.push_back(firsts.back());
        repeats.push_back(firsts.back());
        repeats.push_back(firsts.back());
    }
    EXPECT_EQ(offer(firsts), firsts);
    // Only what goes beyond a few of a kind is held back.
    EXPECT_EQ(offer(repeats).size(), 2U * firsts.size());
    EXPECT_EQ(guard.kindsFollowed(), firsts.size());

    clock.advance(1min);
    const std::vector<t_summary> summaries = guard.due();
    ASSERT_EQ(summaries.size(), firsts.size());
    EXPECT_THAT(summaries, testing::Contains(t_summary{"S4999: Connection refused, 1 message like "
                                                       "it skipped since the last report",
                                                       1}));
    EXPECT_EQ(guard.kindsFollowed(), 0U);
    EXPECT_EQ(offer({firsts.back()}).size(), 1U);
}

TEST_F(MessageGuard, KeepsTheCountOnTheLastLineOfTheMessage) {
    const std::string refusal = "STA: Wrong caster response\nHTTP/1.1 401 Unauthorized\r\n";
    offer({refusal, refusal, refusal, refusal, refusal});
    EXPECT_THAT(guard.rest(),
                ElementsAre(t_summary{"STA: Wrong caster response\nHTTP/1.1 401 Unauthorized, 2 "
                                      "messages like it skipped since the last report",
                                      1}));
}

} // namespace
