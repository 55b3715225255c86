/*
 * Counts leap seconds from a table of dates and uses the count to place a GLONASS time of day on
 * the GPS time scale. The table must stay in ascending order, since it is searched by bisection.
 */
#include "app/leapseconds.h"

#include "app/ruxconst.h"
#include "app/ruxtime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using t_date = std::array<int, 3>; // year, month, day

/// The days at whose end a leap second was inserted since GPS time began (IERS Bulletin C).
constexpr auto kLeapSecondDays = std::to_array<t_date>({
    {1981, 6, 30},
    {1982, 6, 30},
    {1983, 6, 30},
    {1985, 6, 30},
    {1987, 12, 31},
    {1989, 12, 31},
    {1990, 12, 31},
    {1992, 6, 30},
    {1993, 6, 30},
    {1994, 6, 30},
    {1995, 12, 31},
    {1997, 6, 30},
    {1998, 12, 31},
    {2005, 12, 31},
    {2008, 12, 31},
    {2012, 6, 30},
    {2015, 6, 30},
    {2016, 12, 31},
});

} // namespace

int leapSecondsOnDateOf(const ruxTime& time) {
    t_date date = {};
    time.civil_date(date[0], date[1], date[2]);
    return gnumleap(date[0], date[1], date[2]);
}

int gnumleap(int year, int month, int day) {
    const t_date date = {year, month, day};
    // Counts the days strictly before the date, as a leap second takes effect only the day after:
    // 2016-12-31 gives 17, 2017-01-01 gives 18.
    return static_cast<int>(std::ranges::lower_bound(kLeapSecondDays, date) -
                            kLeapSecondDays.begin());
}

void updatetime(int* week, int* second, int msOfDay, bool toUtc) {
    const ruxTime near(*week, *second);
    // The count depends on the UTC date, which is itself unknown until the count is subtracted;
    // the inner lookup approximates it, which matters just after midnight.
    const ruxTime nearUtc = near - leapSecondsOnDateOf(near - leapSecondsOnDateOf(near));
    const int secondOfMoscowDay = msOfDay / 1000;
    const double step = secondOfMoscowDay - kMoscowMinusUtcSec - nearUtc.daysec();
    // The remainder keeps the step within half a day either way. With 01:00 on the Moscow clock
    // and 22:00 UTC, 3600 - 10800 - 79200 is -86400, which becomes 0.
    const ruxTime utc = nearUtc + std::remainder(step, kSecondsPerDay);
    const ruxTime result = toUtc ? utc : utc + leapSecondsOnDateOf(utc);
    *week = result.gpsw();
    *second = static_cast<int>(result.gpssec());
}
