/*
 * Converts calendar dates to MJD and back, and splits an MJD into GPS week and seconds. djul and
 * jmt undo each other: 1980-01-06 is handled as month 13 of 1979 and gives 44244.
 */
#include "app/timeutils.h"

#include "app/ruxconst.h"

#include <cmath>

// Both directions follow Meeus, Astronomical Algorithms, chapter 7: the year begins in March, so
// that the leap day comes last and the months have 30.6 days on average.
namespace {

constexpr double kDaysPerYear = 365.25;
constexpr double kDaysPerMonth = 30.6001;

} // namespace

double djul(long year, long month, double day) {
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const long century = year / 100;
    const long gregorianDays = 2 - century + century / 4;
    return std::floor(static_cast<double>(month + 1) * kDaysPerMonth) +
           std::trunc(static_cast<double>(year) * kDaysPerYear) - 679006.0 + day +
           static_cast<double>(gregorianDays);
}

void jdgp(double mjd, double& secOfWeek, long& week) {
    const double days = mjd - kGpsEpochMjd;
    // Rounding down, not toward zero, gives a date before the GPS epoch a negative week, with
    // seconds that still count up from that week's start.
    const double weeks = std::floor(days / 7.0);
    week = static_cast<long>(weeks);
    secOfWeek = (days - 7.0 * weeks) * kSecondsPerDay;
}

void jmt(double mjd, long& year, long& month, double& day) {
    const double julianDay = std::trunc(mjd) + 2400001.0;
    const double centuries = std::trunc((julianDay - 1867216.25) / 36524.25);
    const double days = julianDay + 1.0 + centuries - std::trunc(centuries / 4.0) - 1720995.0;
    const double years = std::trunc((days - 122.1) / kDaysPerYear);
    const double dayOfYear = days - std::trunc(years * kDaysPerYear);
    const double months = std::trunc(dayOfYear / kDaysPerMonth);
    day = dayOfYear - std::trunc(months * kDaysPerMonth) + std::fmod(mjd, 1.0);
    // Months run from 4 (March) to 15 (February). For MJD 44244 this is 14, so January, and the
    // year counted from March, 1979, becomes 1980.
    month = static_cast<long>(months) - (months > 13.0 ? 13 : 1);
    year = static_cast<long>(years) + (month <= 2 ? 1 : 0);
}
