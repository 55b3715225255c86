#include "ppp/nmea.h"

#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "support/numbertext.h"

#include <cmath>

namespace {

constexpr int kRmcMinuteDecimals = 3;
constexpr int kGgaMinuteDecimals = 7;

/// Degrees and minutes, and the letter of the hemisphere as the next field.
std::string angleFields(double angle, int degreeDigits, int decimals, char positive,
                        char negative) {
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

} // namespace

std::string rmcSentence(const ruxTime& time, const t_ellipsoidal& place) {
    int year = 0;
    int month = 0;
    int day = 0;
    time.civil_date(year, month, day);
    return framed("GPRMC," + time.timestr(0, 0) + ",A," + placeFields(place, kRmcMinuteDecimals) +
                  formatText(",,,%02d%02d%02d,,", day, month, year % 100));
}

std::string ggaSentence(const ruxTime& time, const t_ellipsoidal& place, int numSatellites) {
    return framed("GPGGA," + time.timestr(0, 0) + ',' + placeFields(place, kGgaMinuteDecimals) +
                  formatText(",1,%02d,2.0,%.3f,M,0.0,M,,", numSatellites, place.height));
}
