#include "app/ruxtime.h"

#include "app/ruxconst.h"
#include "app/timeutils.h"
#include "support/numbertext.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

constexpr double kLastMjd = 2973483.0; // 9999-12-31

void appendSeparator(std::string& text, char separator) {
    if (separator != 0) {
        text += separator;
    }
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

} // namespace

ruxTime::ruxTime(std::string_view text) {
    // Date and time are read apart: together Qt takes them as local time, which has gaps.
    constexpr std::size_t kDateLength = 10;
    std::string_view timeText = columns(text, kDateLength + 1);
    timeText = timeText.substr(0, timeText.find_first_of("Z+-"));
    const QDate date = QDate::fromString(latin1(text.substr(0, kDateLength)), Qt::ISODate);
    const QTime time =
        text.size() == kDateLength ? QTime(0, 0) : QTime::fromString(latin1(timeText), Qt::ISODate);
    if (date.isValid() && time.isValid()) {
        set(date.year(), date.month(), date.day(), time.msecsSinceStartOfDay() / 1000.0);
    }
}

ruxTime& ruxTime::normalise(double mjd, double sec) {
    double days = std::floor(sec / kSecondsPerDay);
    sec -= days * kSecondsPerDay;
    if (sec >= kSecondsPerDay) { // a tiny negative value rounds up to a whole day
        sec = 0.0;
        days += 1.0;
    }
    mjd += days;
    if (mjd >= 0.0 && mjd <= kLastMjd) {
        _mjd = static_cast<int>(mjd);
        _sec = sec > 0.0 ? sec : 0.0;
    } else {
        reset();
    }
    return *this;
}

ruxTime& ruxTime::set(int gpsw, double gpssec) {
    return normalise(kGpsEpochMjd + 7.0 * gpsw, gpssec);
}

ruxTime& ruxTime::set(int year, int month, int day, int hour, int min, double sec) {
    return set(year, month, day, hour * 3600.0 + min * 60.0 + sec);
}

ruxTime& ruxTime::set(int year, int month, int day, double daysec) {
    return normalise(djul(year, month, day), daysec);
}

ruxTime& ruxTime::setmjd(double daysec, int mjd) {
    return normalise(mjd, daysec);
}

ruxTime& ruxTime::setmjd(double mjddec) {
    const double day = std::trunc(mjddec);
    return normalise(day, (mjddec - day) * kSecondsPerDay);
}

double ruxTime::mjddec() const {
    return _mjd + _sec / kSecondsPerDay;
}

int ruxTime::gpsw() const {
    double dayStart = 0.0;
    long week = 0;
    jdgp(_mjd, dayStart, week);
    return static_cast<int>(week);
}

double ruxTime::gpssec() const {
    double dayStart = 0.0;
    long week = 0;
    jdgp(_mjd, dayStart, week);
    return dayStart + _sec;
}

void ruxTime::civil_date(int& year, int& month, int& day) const {
    long longYear = 0;
    long longMonth = 0;
    double fractionalDay = 0.0;
    jmt(_mjd, longYear, longMonth, fractionalDay);
    year = static_cast<int>(longYear);
    month = static_cast<int>(longMonth);
    day = static_cast<int>(fractionalDay);
}

void ruxTime::civil_time(int& hour, int& min, double& sec) const {
    const int minutes = static_cast<int>(_sec) / 60;
    hour = minutes / 60;
    min = minutes % 60;
    sec = _sec - 60.0 * minutes;
}

ruxTime::t_civil ruxTime::civil(int numdec) const {
    const double scale = std::pow(10.0, numdec);
    const ruxTime rounded = ruxTime().setmjd(std::round(_sec * scale) / scale, _mjd);
    t_civil result = {};
    rounded.civil_date(result.year, result.month, result.day);
    rounded.civil_time(result.hour, result.min, result.sec);
    return result;
}

std::string ruxTime::timestr(int numdec, char sep) const {
    int hour = 0;
    int min = 0;
    double sec = 0.0;
    civil_time(hour, min, sec);
    if (sec >= 60.0 - 0.5 * std::pow(0.1, numdec)) {
        sec = 0.0;
        if (++min == 60) {
            min = 0;
            ++hour;
        }
    }
    std::string text;
    appendInt(text, hour, 2, '0');
    appendSeparator(text, sep);
    appendInt(text, min, 2, '0');
    appendSeparator(text, sep);
    appendFixed(text, sec, numdec == 0 ? 2 : numdec + 3, numdec, '0');
    return text;
}

std::string ruxTime::datestr(char sep) const {
    int year = 0;
    int month = 0;
    int day = 0;
    civil_date(year, month, day);
    std::string text;
    appendInt(text, year, 4, '0');
    appendSeparator(text, sep);
    appendInt(text, month, 2, '0');
    appendSeparator(text, sep);
    appendInt(text, day, 2, '0');
    return text;
}

double ruxTime::operator-(const ruxTime& other) const {
    return static_cast<double>(_mjd - other._mjd) * kSecondsPerDay + _sec - other._sec;
}

std::int64_t epochKey(int gpsWeek, double gpsSeconds) {
    return std::int64_t{gpsWeek} * kSecondsPerWeek + std::llround(gpsSeconds);
}

std::int64_t epochKeyMs(int gpsWeek, double gpsSeconds) {
    return std::int64_t{gpsWeek} * kSecondsPerWeek * 1000 + std::llround(gpsSeconds * 1000.0);
}
