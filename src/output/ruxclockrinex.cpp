/*
 * Formats satellite clocks as text: a fixed header, dated by the first epoch rather than by the
 * computer's clock, and one AS line per satellite and epoch. It keeps no state; when each text is
 * written is up to the base class.
 */
#include "output/ruxclockrinex.h"

#include "app/version.h"
#include "output/rnxheaderline.h"
#include "support/numbertext.h"

#include <cmath>
#include <utility>

std::string ruxClockRinex::header(const ruxTime& firstEpoch) const {
    // The fraction is cut off, not rounded: 12:00:59.7 gives 12:00:59.
    const ruxTime wholeSecond = firstEpoch - std::fmod(firstEpoch.daysec(), 1.0);
    const std::string program = formatText("%-40s%s %s", RUX_NAME, wholeSecond.datestr(0).c_str(),
                                           wholeSecond.timestr(0, 0).c_str());
    // The satellite count must agree with the PRN lines: 15 + 15 + 15 + 9 = 54.
    const std::pair<std::string_view, std::string_view> lines[] = {
        {"     3.00           C", "RINEX VERSION / TYPE"},
        {program, "PGM / RUN BY / DATE"},
        {"     1    AS", "# / TYPES OF DATA"},
        {"unknown", "ANALYSIS CENTER"},
        {"    54", "# OF SOLN SATS"},
        {"G01 G02 G03 G04 G05 G06 G07 G08 G09 G10 G11 G12 G13 G14 G15", "PRN LIST"},
        {"G16 G17 G18 G19 G20 G21 G22 G23 G25 G26 G27 G28 G29 G30 G31", "PRN LIST"},
        {"G32 R01 R02 R03 R05 R06 R07 R08 R09 R10 R11 R12 R13 R14 R15", "PRN LIST"},
        {"R16 R17 R18 R19 R20 R21 R22 R23 R24", "PRN LIST"},
        {"     0    IGS08", "# OF SOLN STA / TRF"},
        {"", "END OF HEADER"},
    };
    std::string text;
    for (const auto& [content, label] : lines) {
        appendRnxLine(text, content, label);
    }
    return text;
}

std::string ruxClockRinex::epochText(const ruxTime& time,
                                     std::span<const t_productRecord> records) const {
    // The precision asked for here must match the six decimals printed below.
    const ruxTime::t_civil civil = time.civil(6);
    const std::string epoch =
        formatText("  %s%10.6f  1   ", dateAndMinute(civil).c_str(), civil.sec);
    std::string text;
    // The 1 before the value says that one value follows, the clock in seconds. Without records
    // the text is empty.
    for (const t_productRecord& record : records) {
        text += "AS " + record.prn.toString() + epoch;
        appendScientific(text, record.clock, 19, 12);
        text += '\n';
    }
    return text;
}
