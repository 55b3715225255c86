/*
 * Checks the time arithmetic: calendar dates against GPS weeks and seconds, leap seconds, GLONASS
 * times of day, the current time and the interruptible sleep. ruxTime is compared with known dates
 * and with Qt's calendar. Where the current time matters, a t_fakeClock stands in for the system
 * clock, and a replay time, once set, goes before it.
 */
#include "app/leapseconds.h"
#include "app/ruxtime.h"
#include "app/ruxutils.h"
#include "support/stopsignal.h"
#include "tests/support/fakeclock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

using namespace std::chrono_literals;

namespace {

std::string textOf(const ruxTime& time) {
    return time.valid() ? time.datestr() + ' ' + time.timestr(1) : "unset";
}

} // namespace

TEST(Time, CarriesSecondsIntoDaysAndRefusesWhatIsOutOfRange) {
    // Adding a whole day to -1e-20 rounds to exactly a full day, which must be carried again to
    // give midnight. Rounding for display carries 59.96 s into the next minute, but 86399.97 s
    // shows as 24:00:00.0, because the date is printed separately and stays.
    const std::pair<ruxTime, const char*> cases[] = {
        {ruxTime(1700, 604800.0), "2012-08-12 00:00:00.0"},
        {ruxTime(1700, -1.0), "2012-08-04 23:59:59.0"},
        {ruxTime(1700, -1e-20), "2012-08-05 00:00:00.0"},
        {ruxTime().set(2012, 2, 29, 0, 0, 86400.0), "2012-03-01 00:00:00.0"},
        {ruxTime().setmjd(51544.25), "2000-01-01 06:00:00.0"},
        {ruxTime("2012-09-20T10:15:30.5Z"), "2012-09-20 10:15:30.5"},
        {ruxTime("2012-09-20") + 59.96, "2012-09-20 00:01:00.0"},
        {ruxTime("2012-09-20") + 86399.97, "2012-09-20 24:00:00.0"},
        {ruxTime(1700, 1e22), "unset"},
        {ruxTime(1700, NAN), "unset"},
        {ruxTime(-2000000000, 0.0), "unset"},
        {ruxTime("2012-02-30T10:15:30"), "unset"},
        {ruxTime(""), "unset"},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(textOf(time), expected);
    }
    // civil(1) rounds to one decimal before it splits the time, so here the date moves on as well.
    EXPECT_EQ((ruxTime("2012-12-31") + 86399.97).civil(1).year, 2013);
}

TEST(Time, AgreesWithQtOnEveryDay) {
    const QDate gpsEpoch(1980, 1, 6);
    // 50000 days reach into 2116 and so include 2100, which is no leap year. The 1.5 s are exact
    // in binary, so comparing for equality works.
    for (int days = 0; days < 50000; ++days) {
        const QDate date = gpsEpoch.addDays(days);
        const ruxTime time = ruxTime().set(date.year(), date.month(), date.day(), 1.5);
        ASSERT_EQ(time.gpsw(), days / 7);
        ASSERT_EQ(time.gpssec(), days % 7 * 86400 + 1.5);
        ASSERT_EQ(time.datestr(), date.toString(Qt::ISODate).toStdString());
        ASSERT_EQ(toDateTime(time), QDateTime(date, QTime(0, 0, 1, 500), Qt::UTC));
    }
}

TEST(LeapSeconds, CountFromTheDayAfter) {
    // A leap second ends the named day, so the count rises only on the next one.
    EXPECT_EQ(gnumleap(1981, 6, 30), 0);
    EXPECT_EQ(gnumleap(2012, 6, 30), 15);
    EXPECT_EQ(gnumleap(2012, 7, 1), 16);
    EXPECT_EQ(gnumleap(2016, 12, 31), 17);
    EXPECT_EQ(gnumleap(2027, 1, 1), 18);
}

TEST(LeapSeconds, GlonassTimeOfDayNamesTheNearestInstant) {
    const struct {
        const char* clock;
        QTime moscow;
        bool toUtc;
        const char* expected;
    } cases[] = {
        {"2024-08-17T20:59:18", {0, 0, 10, 900}, false, "2024-08-17 21:00:28.0"},
        {"2024-08-17T21:00:48", {23, 59, 50}, false, "2024-08-17 21:00:08.0"},
        {"2024-08-17T23:59:50", {3, 0, 0}, false, "2024-08-18 00:00:18.0"}, // the next week
        {"2024-08-18T00:00:10", {2, 59, 55}, true, "2024-08-17 23:59:55.0"},
        {"2024-08-18T02:00:00", {23, 45, 0}, false, "2024-08-17 20:45:18.0"}, // a stale ephemeris
        {"2016-12-31T22:00:17", {1, 0, 0}, false, "2016-12-31 22:00:17.0"},   // leap second to come
    };
    for (const auto& c : cases) {
        int week = ruxTime(c.clock).gpsw();
        int second = static_cast<int>(ruxTime(c.clock).gpssec());
        // Week and second go in as the clock's time and come out as the result.
        updatetime(&week, &second, c.moscow.msecsSinceStartOfDay(), c.toUtc);
        EXPECT_EQ(textOf(ruxTime(week, second)), c.expected);
    }
}

TEST(CurrentTime, IsUtcPlusLeapSecondsOrTheReplayClock) {
    const t_fakeClock clock("2024-08-18T00:00:10");
    EXPECT_EQ(currentDateAndTimeUTC().time(), QTime(23, 59, 52));
    EXPECT_EQ(currentGPSTime(), ruxTime(2328, 10.0));

    setReplayTime(ruxTime("2012-09-20T10:00:00"));
    EXPECT_EQ(currentGPSTime(), ruxTime(1706, 381600.0));
    // The replay time is global, so it is cleared here to bring the clock back.
    setReplayTime({});
    EXPECT_EQ(currentGPSTime(), ruxTime(2328, 10.0));
}

TEST(StopSignal, SleepFollowsTheClockAndGivesWayToAStop) {
    t_stopSignal stop;
    {
        const t_fakeClock clock("2024-08-18T00:00:00", 100000);
        EXPECT_TRUE(stop.sleep(10min));
        EXPECT_GE(clock.monotonic(), 10min);
    }
    // The fake clock is gone by now, so a lost request would block get() for a real hour. The stop
    // may come before or during the sleep; both must return false.
    auto sleeper = std::async(std::launch::async, [&] { return stop.sleep(1h); });
    stop.request();
    EXPECT_FALSE(sleeper.get());
}
