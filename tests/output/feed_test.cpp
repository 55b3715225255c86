/*
 * Checks how observations become a text feed and how file periods are timed. A record is formatted
 * as one line, blocks of the same epoch are held until the wait time is over, and the engine takes
 * records through both steps to the clients of a port. Order of calls matters in the synchronizer
 * and engine tests, because a newly added epoch can release older ones and close them to later
 * blocks.
 */
#include "decoders/observation.h"
#include "output/epochsynchronizer.h"
#include "output/feedengine.h"
#include "output/feedline.h"
#include "output/fileperiod.h"
#include "output/rereadschedule.h"
#include "support/broadcastport.h"
#include "tests/support/apptest.h"
#include "tests/support/files.h"
#include "tests/support/loopback.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

t_obs observationOf(char system, int number) {
    t_obs obs;
    obs.satSys = system;
    obs.satNum = number;
    obs.GPSWeek = 1700;
    obs.GPSWeeks = 345600.0;
    return obs;
}

std::string lineOf(std::string_view staID, const t_obs& obs) {
    std::string line;
    appendFeedLine(line, staID, obs);
    return line;
}

} // namespace

TEST(FeedLine, HasTheLayoutThatReadersRelyOn) {
    t_obs gps = observationOf('G', 5);
    gps.slipCntL1 = 3;
    for (const auto& [type, value] : {std::pair("C1C", 20000000.123),
                                      {"L1C", 105000000.456},
                                      {"D1C", -1234.5},
                                      {"S1C", 45.25},
                                      {"C2W", 20000003.5},
                                      {"L2W", 81818181.25},
                                      {"S2W", 40.0}}) {
        gps.setMeasdata(type, 3.0, value);
    }
    // A value that was never set prints as a bare 0.0 without padding, so blanks separate the
    // fields, not columns. The L1 slip count 3 shows in both the 1C and the 1P block; -1 stands
    // where no count was set.
    EXPECT_EQ(lineOf("ABCD0", gps), "ABCD0 1700 345600.0000000 G05   "
                                    "  1C   20000000.123  105000000.456      -1234.500   45.250  3"
                                    "  1P 0.0 0.0 0.0 0.0  3"
                                    "  2P   20000003.500   81818181.250 0.0   40.000 -1"
                                    "  5C 0.0 0.0 0.0 0.0 -1\n");

    t_obs glonass = observationOf('R', 12);
    // The slot number fills the place that stays blank for the other systems here.
    glonass.slotNum = -4;
    glonass.setMeasdata("S2C", 3.0, 41.0);
    EXPECT_EQ(lineOf("A", glonass), "A 1700 345600.0000000 R12 -4  1C 0.0 0.0 0.0 0.0 -1"
                                    "  1P 0.0 0.0 0.0 0.0 -1  2P 0.0 0.0 0.0 0.0 -1"
                                    "  2C 0.0 0.0 0.0   41.000 -1\n");

    t_obs galileo = observationOf('E', 34);
    galileo.setMeasdata("S1X", 3.0, 42.0);
    EXPECT_EQ(lineOf("A", galileo), "A 1700 345600.0000000 E34    1C 0.0 0.0 0.0   42.000 -1"
                                    "  5C 0.0 0.0 0.0 0.0 -1\n");

    // Newline and blanks in the station name become underscores, since either would break up the
    // line, and the name is cut to 20 characters.
    EXPECT_EQ(lineOf("A\nLONG ID 12345678901234", observationOf('S', 20)),
              "A_LONG_ID_1234567890 1700 345600.0000000 S20   \n");
}

TEST(EpochSynchronizer, ReleasesAnEpochWhenTheWaitIsOver) {
    std::string feed;
    t_epochSynchronizer epochs([&](std::int64_t, std::string_view block) { feed += block; });
    epochs.configure(5, 0);

    EXPECT_TRUE(epochs.add(100, "a100\n"));
    EXPECT_FALSE(epochs.add(99, "before the first\n"));
    EXPECT_TRUE(epochs.add(104, "a104\n"));
    EXPECT_TRUE(epochs.add(100, "b100\n"));
    EXPECT_EQ(feed, "");
    EXPECT_TRUE(epochs.add(105, "a105\n"));
    // 105 - 100 reaches the wait of 5, so epoch 100 goes out, the later block first and a blank
    // line at its end. Epoch 104 stays held, and further blocks for 100 are refused.
    EXPECT_EQ(std::exchange(feed, ""), "b100\na100\n\n");
    EXPECT_FALSE(epochs.add(100, "late\n"));

    epochs.configure(5, 5);
    EXPECT_TRUE(epochs.add(4'000'000'000'000, "after a long gap\n"));
    // With a sampling of 5, epoch 104 is left out because it is no multiple of 5, while 105
    // passes.
    EXPECT_EQ(std::exchange(feed, ""), "a105\n\n");
    epochs.releaseAll();
    EXPECT_EQ(feed, "after a long gap\n\n");
}

// At 12:34:10 the next minute is 50 s away; at 12:34:50 it is only 10 s away, so the wait is
// raised to 30 s. For 5 min the wait counts from the start of the current minute: 12:58:00 plus 5
// min is 13:03:00, which is 4 min 50 s ahead.
TEST(RereadSchedule, WaitsForTheBoundaryButAtLeast30Seconds) {
    const struct {
        const char* interval;
        QTime now;
        std::chrono::milliseconds firstWait;
        std::chrono::seconds period;
    } cases[] = {
        {"1 min", {12, 34, 10}, 50s, 1min},        {"1 min", {12, 34, 50}, 30s, 1min},
        {"5 min", {12, 58, 10}, 4min + 50s, 5min}, {"1 hour", {23, 20, 0}, 40min, 1h},
        {"", {23, 0, 0}, 1h - 1ms, 24h},
    };
    for (const auto& c : cases) {
        const t_rereadSchedule schedule = rereadSchedule(c.interval, c.now);
        EXPECT_EQ(schedule.firstWait, c.firstWait) << c.interval;
        EXPECT_EQ(schedule.period, c.period) << c.interval;
    }
}

// The label is a letter for the hour, A for 0 up to X for 23, then the minute at which the period
// starts: 23:37:59 lies in the quarter hour from 23:30, hence X30. A whole hour needs no minute,
// and 0 min is treated like a day.
TEST(FilePeriod, NamesThePeriodAndItsEnd) {
    const QDateTime time({2012, 12, 31}, {23, 37, 59}, Qt::UTC);
    const std::tuple<QString, QString, QString> cases[] = {
        {"1 min", "X37", "31 23:38"}, {"15 min", "X30", "31 23:45"}, {"30 min", "X30", "01 00:00"},
        {"1 hour", "X", "01 00:00"},  {"1 day", "0", "01 00:00"},    {"0 min", "0", "01 00:00"},
    };
    for (const auto& [interval, label, end] : cases) {
        const t_filePeriod period = filePeriod(time, interval);
        EXPECT_EQ(period.label, label);
        EXPECT_EQ(period.end.toString("dd hh:mm"), end);
    }
}

using FeedEngine = AppTest;

TEST_F(FeedEngine, AtTheEndAClientThatReadsGetsEveryEpochAndOneThatDoesNotHoldsUpNothing) {
    const int number = freePort();
    auto port = std::make_unique<t_broadcastPort>();
    ASSERT_TRUE(port->listen(number));
    int numClients = 0;
    QObject::connect(port.get(), &t_broadcastPort::newClient,
                     [&](int count) { numClients = count; });
    t_steadyReader reading(number);
    t_portClient stalled(number);
    // Both clients must be connected before the first epoch, or the line count below would not
    // hold.
    ASSERT_TRUE(waitUntil([&] { return numClients == 2; }));

    // Five epochs held, together more than a client's backlog may be while the feed runs.
    constexpr int kWaitTimeSec = 5;
    constexpr int kStations = 40;
    std::vector<t_obs> records(1000, observationOf('G', 1));
    for (t_obs& obs : records) {
        obs.setMeasdata("C1C", 3.0, 20000000.0);
        obs.setMeasdata("L1C", 3.0, 105000000.0);
    }
    auto feed = std::make_unique<t_feedEngine>(QString(), std::move(port), nullptr);
    feed->configure(kWaitTimeSec, 0);
    std::size_t bytes = 0;
    // The epochs span 0 to 4 s, short of the 5 s wait, so it is the destruction of the engine that
    // has to release them.
    for (int second = 0; second < kWaitTimeSec; ++second) {
        for (t_obs& obs : records) {
            obs.GPSWeeks = 345600.0 + second;
        }
        for (int station = 0; station < kStations; ++station) {
            const std::string staID = "S" + std::to_string(station);
            EXPECT_EQ(feed->add(staID, records), nullptr);
            bytes += records.size() * lineOf(staID, records.front()).size();
        }
    }
    ASSERT_GT(bytes, 1.2 * t_broadcastPort::kMaxBacklogBytes);

    feed.reset();
    // 5 * (40 * 1000 + 1) = 200005 lines, the extra one being the blank line after each epoch. The
    // 1000 records of a station all name G01, so repeats must not be merged.
    EXPECT_EQ(reading.lines(), kWaitTimeSec * (kStations * std::ssize(records) + 1));
    EXPECT_TRUE(stalled.isClosed());
    EXPECT_LT(stalled.received().size(), bytes);
}
