/*
 * Writes an epoch of observations as RINEX text in the layout of version 2 or 3, and the line that
 * announces header lines within a file. The epoch line comes first, then the satellites through
 * the function for the version. Those functions put a line feed before each line they start, so
 * the last line stays open until appendRnxEpoch() ends it. Columns come from the widths adding up,
 * so a change to one width shifts what follows it.
 */
#include "output/rnxepoch.h"

#include "output/rnxheaderline.h"
#include "support/numbertext.h"

namespace {

constexpr int kValueDecimals = 3;
constexpr int kSecondDecimals = 7;
constexpr int kHeaderEventFlag = 4;

// What fits 14 columns once it is rounded.
constexpr double kLowestValue = -999999999.9994;
constexpr double kHighestValue = 9999999999.9994;

char indicatorText(std::uint8_t indicator) {
    return indicator == 0 ? ' ' : static_cast<char>('0' + indicator);
}

void appendValue(std::string& out, const t_rnxValue& field, e_rnxMissing missing) {
    // NaN fails both range comparisons and so is written as missing too. A missing value also
    // loses its two indicators.
    if (field.value != 0.0 && field.value >= kLowestValue && field.value <= kHighestValue) {
        appendFixed(out, field.value, rnx::kValueWidth, kValueDecimals);
        out += indicatorText(field.lli);
        out += indicatorText(field.snr);
    } else {
        out.append(missing == e_rnxMissing::zero ? "         0.000  " : "                ",
                   rnx::kFieldWidth);
    }
}

void appendFlagAndCount(std::string& out, int flag, std::size_t count) {
    appendInt(out, flag, 3);
    appendInt(out, static_cast<std::int64_t>(count), rnx::kCountWidth);
}

void appendEpochLine(std::string& out, const t_rnxEpo& epoch, bool v3) {
    const ruxTime::t_civil time = epoch.tt.civil(kSecondDecimals);
    out += v3 ? "> " : " ";
    appendInt(out, v3 ? time.year : time.year % 100, 2, '0');
    for (const int part : {time.month, time.day, time.hour, time.min}) {
        out += ' ';
        appendInt(out, part, 2, '0');
    }
    // In version 2 the blank, the date and the time take 15 columns and the seconds 11. The flag,
    // right-aligned in 3, then stands in column 28, and the count ends where the satellite list
    // begins.
    appendFixed(out, time.sec, 11, kSecondDecimals);
    appendFlagAndCount(out, 0, epoch.rnxSat.size());
}

void appendSatellitesV2(std::string& out, const t_rnxEpo& epoch, e_rnxMissing missing) {
    for (std::size_t i = 0; i < epoch.rnxSat.size(); ++i) {
        if (i > 0 && i % rnx::kSatsPerLineV2 == 0) {
            out += '\n';
            out.append(rnx::kSatListColumnV2, ' ');
        }
        out += epoch.rnxSat[i].prn.system;
        appendInt(out, epoch.rnxSat[i].prn.number, 2);
    }
    for (const t_rnxSat& sat : epoch.rnxSat) {
        for (std::size_t i = 0; i < sat.obs.size(); ++i) {
            // This holds for index 0 as well, which ends the satellite list or the previous
            // satellite's last line. With 8 types a satellite takes two lines, of 5 and 3 fields.
            if (i % rnx::kFieldsPerLineV2 == 0) {
                out += '\n';
            }
            appendValue(out, sat.obs[i], missing);
        }
    }
}

void appendSatellitesV3(std::string& out, const t_rnxEpo& epoch, e_rnxMissing missing) {
    for (const t_rnxSat& sat : epoch.rnxSat) {
        out += '\n';
        out += sat.prn.system;
        appendInt(out, sat.prn.number, 2, '0');
        for (const t_rnxValue& field : sat.obs) {
            appendValue(out, field, missing);
        }
    }
}

} // namespace

void appendRnxEpoch(std::string& out, const t_rnxEpo& epoch, double version, e_rnxMissing missing) {
    appendEpochLine(out, epoch, isRnxV3(version));
    if (isRnxV3(version)) {
        appendSatellitesV3(out, epoch, missing);
    } else {
        appendSatellitesV2(out, epoch, missing);
    }
    out += '\n';
}

void appendRnxHeaderEvent(std::string& out, std::size_t numLines, double version) {
    const bool v3 = isRnxV3(version);
    // Two columns short of the flag's, since appendFlagAndCount() gives the flag a width of 3: in
    // version 2, 26 blanks and then "  4" put it in column 28.
    appendField(out, v3 ? ">" : "", (v3 ? rnx::kFlagColumnV3 : rnx::kFlagColumnV2) - 2);
    appendFlagAndCount(out, kHeaderEventFlag, numLines);
    out += '\n';
}
