/*
 * Writes positions as RMC and GGA sentences, and gives the sentences of a file a time by which
 * they can be ordered. Both writers build a body from placeFields() and let framed() add the
 * start, checksum and line end. For the order, t_nmeaClock carries the date of an RMC over to the
 * sentences after it, so it must see them in sequence. nmeaOrder() bundles that clock with
 * functions that read an existing text and describe a key.
 */
#include "ppp/nmea.h"

#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "support/numbertext.h"

#include <cmath>
#include <memory>

namespace {

// A thousandth of a minute of latitude is about 1.9 m; the seven decimals of the GGA go down to
// about 0.2 mm.
constexpr int kRmcMinuteDecimals = 3;
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr int kGgaMinuteDecimals = 7;

/// Degrees and minutes, and the letter of the hemisphere as the next field.
std::string angleFields(double angle, int degreeDigits, int decimals, char positive,
                        char negative) {
    // The angle comes in radians. Its sign is dropped before the split and survives only in the
    // letter: -7.25 degrees with three degree digits and three decimals gives "00715.000,W". The
    // width decimals + 3 covers two digits of minutes and the point, so that small minutes keep
    // their leading zero.
    double degrees = 0.0;
    const double minutes = 60.0 * std::modf(std::abs(angle) * kDegPerRad, &degrees);
    return formatText("%0*.0f%0*.*f,%c", degreeDigits, degrees, decimals + 3, decimals, minutes,
                      angle < 0.0 ? negative : positive);
}

std::string placeFields(const t_ellipsoidal& place, int decimals) {
    return angleFields(place.latitude, 2, decimals, 'N', 'S') + ',' +
           angleFields(place.longitude, 3, decimals, 'E', 'W');
}

std::string framed(const std::string& body) {
    return formatText("$%s*%02X\n", body.c_str(), nmeaChecksum(body));
}

/// The time of day of "hhmmss" or "hhmmss.ss" [ms].
std::optional<std::int64_t> msOfDay(std::string_view field) {
    // Hour and minute must be plain digits. Seconds that cannot be read become -1 and fail the
    // range check below, while 60 to 61 is let through for a leap second. "123519.50" gives 755
    // minutes and 19.5 s, which is 45,319,500 ms.
    if (field.size() < 6 ||
        field.substr(0, 4).find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const int hour = parseInt(field.substr(0, 2)).value_or(0);
    const int minute = parseInt(field.substr(2, 2)).value_or(0);
    const double second = parseDouble(field.substr(4)).value_or(-1.0);
    if (hour > 23 || minute > 59 || second < 0.0 || second >= 61.0) {
        return std::nullopt;
    }
    return (hour * 60 + minute) * 60'000 + std::llround(second * 1e3);
}

/// The Modified Julian Date of "ddmmyy".
std::optional<int> mjdOf(std::string_view field) {
    const std::optional<int> date = field.size() == 6 ? parseInt(field) : std::nullopt;
    if (!date || *date < 0) {
        return std::nullopt;
    }
    // Taken apart as one number: "130998" is 130998, hence day 13, month 9 and year 98. Years from
    // 80 on belong to the 1900s, so this one is 1998, and 79 would be 2079.
    const int day = *date / 10000;
    const int month = *date / 100 % 100;
    const int year = *date % 100;
    if (day < 1 || day > 31 || month < 1 || month > 12) {
        return std::nullopt;
    }
    return ruxTime().set(year < 80 ? 2000 + year : 1900 + year, month, day, 0.0).mjd();
}

/// Reads the keys of sentences in their order; see nmeaOrder().
class t_nmeaClock {
public:
    /// Milliseconds since MJD 0, and the talker and kind, such as "GPGGA".
    std::optional<t_recordKey> keyOf(std::string_view sentence) {
        if (!sentence.starts_with('$')) {
            return std::nullopt;
        }
        const std::vector<std::string_view> fields = splitFields(sentence.substr(1), ',');
        const std::string_view kind = fields.front();
        // Counted with the kind as field 0; rmcSentence() puts its date in the same place.
        constexpr std::size_t kRmcDateField = 9;
        const std::optional<std::int64_t> ofDay =
            fields.size() > 1 ? msOfDay(fields[1]) : std::nullopt;
        if (kind.size() != 5 || !ofDay) {
            return std::nullopt;
        }
        std::int64_t time = 0;
        if (kind.ends_with("RMC")) {
            const std::optional<int> mjd =
                fields.size() > kRmcDateField ? mjdOf(fields[kRmcDateField]) : std::nullopt;
            if (!mjd) {
                return std::nullopt;
            }
            time = *mjd * kMsPerDay + *ofDay;
        } else if (_last) {
            // On the date of the RMC before it, or the next one after midnight.
            time = *_last - *_last % kMsPerDay + *ofDay;
            // A time of day before the last one means that midnight has passed: after 23:59:59, a
            // GGA of 00:00:01 falls on the next day. An equal time stays on the same day, as with
            // an RMC and a GGA of one epoch.
            if (time < *_last) {
                time += kMsPerDay;
            }
        } else {
            // Before the first dated RMC there is no day to put the time on, so the sentence gets
            // no key.
            return std::nullopt;
        }
        _last = time;
        return t_recordKey{time, std::string(kind)};
    }

private:
    std::optional<std::int64_t> _last;
};

} // namespace

t_recordOrder nmeaOrder(const std::string& staID, t_reporter notice) {
    // Shared, so that copies of the function below go on with one clock and its last date.
    auto records = std::make_shared<t_nmeaClock>();
    return {t_recordOrder::e_rule::forward,
            [records](std::string_view sentence) { return records->keyOf(sentence); },
            [](std::string_view text) {
                // The text gets a clock of its own: dating old lines must not move the one that
                // follows the new sentences. Lines without a key are left out, so there may be
                // fewer keys than lines.
                t_nmeaClock file;
                std::vector<t_recordKey> keys;
                for (const std::string_view line : splitFields(text, '\n')) {
                    if (std::optional<t_recordKey> key = file.keyOf(line)) {
                        keys.push_back(std::move(*key));
                    }
                }
                return keys;
            },
            staID,
            "NMEA sentence",
            [](const t_recordKey& key) {
                const ruxTime time =
                    ruxTime().setmjd(static_cast<double>(key.time % kMsPerDay) / 1e3,
                                     static_cast<int>(key.time / kMsPerDay));
                return key.name + " of " + time.datestr() + ' ' + time.timestr(0);
            },
            std::move(notice)};
}

std::string rmcSentence(const ruxTime& time, const t_ellipsoidal& place) {
    int year = 0;
    int month = 0;
    int day = 0;
    time.civil_date(year, month, day);
    // The empty fields are speed and course. Two digits of the year suffice for mjdOf() to find
    // the same date again from 1980 to 2079.
    return framed("GPRMC," + time.timestr(0, 0) + ",A," + placeFields(place, kRmcMinuteDecimals) +
                  formatText(",,,%02d%02d%02d,,", day, month, year % 100));
}

std::string ggaSentence(const ruxTime& time, const t_ellipsoidal& place, int numSatellites) {
    // Quality 1 and dilution 2.0 are fixed texts, not results. A GGA has no date, so nmeaOrder()
    // can place it only after an RMC.
    return framed("GPGGA," + time.timestr(0, 0) + ',' + placeFields(place, kGgaMinuteDecimals) +
                  formatText(",1,%02d,2.0,%.3f,M,0.0,M,,", numSatellites, place.height));
}
