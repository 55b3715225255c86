#include "app/ruxutils.h"

#include "app/leapseconds.h"
#include "app/ruxconst.h"
#include "support/clock.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

#include <QLocale>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMsPerDay = qint64{1000} * kSecondsPerDay;
constexpr int kUnixEpochMjd = 40587;

/// The replay clock in milliseconds since 1970, so that every thread can read it without a lock.
constexpr qint64 kNoReplay = std::numeric_limits<qint64>::min();
std::atomic<qint64> replayMs = kNoReplay;

qint64 toUnixMs(const ruxTime& time) {
    return (time.mjd() - kUnixEpochMjd) * kMsPerDay + std::llround(time.daysec() * 1000.0);
}

ruxTime fromUnixMs(qint64 ms) {
    return ruxTime().setmjd(static_cast<double>(ms % kMsPerDay) / 1000.0,
                            kUnixEpochMjd + static_cast<int>(ms / kMsPerDay));
}

/// Degrees and decimal minutes, a comma and the hemisphere.
std::string nmeaAngle(double degrees, int degreeDigits, char positive, char negative) {
    double whole = 0.0;
    const double minutes = std::modf(std::abs(degrees), &whole) * 60.0;
    return formatText("%0*.0f%07.4f,%c", degreeDigits, whole, minutes,
                      degrees < 0.0 ? negative : positive);
}

} // namespace

ruxTime currentGPSTime() {
    if (const qint64 replay = replayMs; replay != kNoReplay) {
        return fromUnixMs(replay);
    }
    const qint64 utcMs = t_clock::current().utc().count();
    return fromUnixMs(utcMs + 1000 * leapSecondsOnDateOf(fromUnixMs(utcMs)));
}

QDateTime currentDateAndTimeGPS() {
    return toDateTime(currentGPSTime());
}

QDateTime currentDateAndTimeUTC() {
    return QDateTime::fromMSecsSinceEpoch(t_clock::current().utc().count(), Qt::UTC);
}

void setReplayTime(const ruxTime& time) {
    replayMs = time.valid() ? toUnixMs(time) : kNoReplay;
}

QDateTime dateAndTimeFromGPSweek(int week, double sec) {
    return toDateTime(ruxTime(week, sec));
}

QDateTime toDateTime(const ruxTime& time) {
    return QDateTime::fromMSecsSinceEpoch(toUnixMs(time), Qt::UTC);
}

ruxTime fromDateTime(const QDateTime& dateTime) {
    const QDate date = dateTime.date();
    return ruxTime().set(date.year(), date.month(), date.day(),
                         dateTime.time().msecsSinceStartOfDay() / 1000.0);
}

std::string dateTimeText(const QDateTime& dateTime, QStringView pattern) {
    return QLocale::c().toString(dateTime, pattern).toStdString();
}

void expandEnvVar(QString& str) {
    for (int first = str.indexOf("${"); first >= 0; first = str.indexOf("${", first)) {
        const int last = str.indexOf('}', first);
        if (last < 0) {
            return;
        }
        const QString name = str.mid(first + 2, last - first - 2);
        const QString value = name.isEmpty() ? "${}" : qEnvironmentVariable(qPrintable(name));
        str.replace(first, last - first + 1, value);
        first += value.size();
    }
}

QString unsetVariable(const QString& str) {
    for (int first = str.indexOf("${"); first >= 0; first = str.indexOf("${", first)) {
        const int last = str.indexOf('}', first);
        if (last < 0) {
            break;
        }
        const QString name = str.mid(first + 2, last - first - 2);
        if (!name.isEmpty() && !qEnvironmentVariableIsSet(qPrintable(name))) {
            return name;
        }
        first = last + 1;
    }
    return {};
}

unsigned nmeaChecksum(std::string_view body) {
    unsigned checksum = 0;
    for (const char c : body) {
        checksum ^= static_cast<unsigned char>(c);
    }
    return checksum;
}

QByteArray ggaString(const QByteArray& latitude, const QByteArray& longitude,
                     const QByteArray& height) {
    const auto number = [](const QByteArray& text) {
        return parseDouble(asText(text)).value_or(0.0);
    };
    double eastward = number(longitude);
    if (std::abs(eastward) > 180.0) {
        eastward = std::remainder(eastward, 360.0);
    }
    const std::string body = formatText("GPGGA,%s,%s,%s,1,05,1.00,%.1f,M,10.000,M,,",
                                        dateTimeText(currentDateAndTimeUTC(), u"hhmmss").c_str(),
                                        nmeaAngle(number(latitude), 2, 'N', 'S').c_str(),
                                        nmeaAngle(eastward, 3, 'E', 'W').c_str(), number(height));
    return toByteArray(formatText("$%s*%02x", body.c_str(), nmeaChecksum(body)));
}
