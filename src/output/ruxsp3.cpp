/*
 * Formats the header and the epochs of a text orbit file from product records in metres and
 * seconds. Both parts rest on one fixed list of satellites: the header names them, and each epoch
 * gives every one a line, whether or not a record came for it. epochText() also bridges short gaps
 * behind lastEpoch() with epochs in which all satellites are marked as missing.
 */
#include "output/ruxsp3.h"

#include "app/ruxconst.h"
#include "support/numbertext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kFixedHeaderLines =
    R"(+   56   G01G02G03G04G05G06G07G08G09G10G11G12G13G14G15G16G17
+        G18G19G20G21G22G23G24G25G26G27G28G29G30G31G32R01R02
+        R03R04R05R06R07R08R09R10R11R12R13R14R15R16R17R18R19
+        R20R21R22R23R24  0  0  0  0  0  0  0  0  0  0  0  0
+          0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
++         0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
++         0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
++         0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
++         0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
++         0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
%c M  cc GPS ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc
%c cc cc ccc ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc
%f  0.0000000  0.000000000  0.00000000000  0.000000000000000
%f  0.0000000  0.000000000  0.00000000000  0.000000000000000
%i    0    0    0    0      0      0      0      0         0
%i    0    0    0    0      0      0      0      0         0
)";
constexpr int kNumCommentLines = 4;
constexpr std::size_t kLineWidth = 60;

/// The mark of a missing clock, and the widest value that the columns hold.
constexpr double kAbsent = 999999.999999;

// Zeros for the position and kAbsent for the clock mark missing values in SP3. They stay when no
// record has this satellite or a coordinate is too wide, which gives up the clock too; a NaN fails
// the comparison and ends the same way. A clock that is too wide is lost alone.
void appendRecord(std::string& text, t_prn prn, std::span<const t_productRecord> records) {
    Vector3 positionKm = Vector3::Zero();
    double clockUs = kAbsent;
    const auto record = std::ranges::find(records, prn, &t_productRecord::prn);
    if (record != records.end() && (record->position.array().abs() / 1e3 < kAbsent).all()) {
        positionKm = record->position / 1e3;
        clockUs = std::abs(record->clock * 1e6) < kAbsent ? record->clock * 1e6 : kAbsent;
    }
    text += 'P' + prn.toString();
    for (const double value : {positionKm.x(), positionKm.y(), positionKm.z(), clockUs}) {
        appendFixed(text, value, 14, 6);
    }
    text += '\n';
}

// The order must be that of the satellites in kFixedHeaderLines, and tornSp3Epoch() relies on the
// number of lines.
void appendEpoch(std::string& text, const ruxTime& time, std::span<const t_productRecord> records) {
    text += "*  " + time.datestr(' ') + ' ' + time.timestr(8, ' ') + '\n';
    for (int number = 1; number <= kNumGpsSatellites; ++number) {
        appendRecord(text, {'G', number}, records);
    }
    for (int number = 1; number <= kNumGlonassSlots; ++number) {
        appendRecord(text, {'R', number}, records);
    }
}

} // namespace

std::string ruxSP3::header(const ruxTime& firstEpoch) const {
    const ruxTime::t_civil start = firstEpoch.civil(8);
    // The number of epochs is that of a full file: 86400 s at an interval of 300 s give 288. The
    // lower limit of 1 avoids a division by zero.
    std::string text =
        formatText("#cP%s%12.8f %7d ORBIT IGS08 HLM  IGS\n", dateAndMinute(start).c_str(),
                   start.sec, numSec() / std::max(sampl(), 1));
    text += formatText("## %4d%16.8f%15.8f%6d%16.13f\n", firstEpoch.gpsw(), firstEpoch.gpssec(),
                       static_cast<double>(sampl()), firstEpoch.mjd(),
                       firstEpoch.daysec() / kSecondsPerDay);
    text += kFixedHeaderLines;
    for (int i = 0; i < kNumCommentLines; ++i) {
        appendField(text, "/*", kLineWidth);
        text += '\n';
    }
    return text;
}

std::string ruxSP3::epochText(const ruxTime& time, std::span<const t_productRecord> records) const {
    std::string text;
    // Only a file whose name never changes can see a gap of more than a day; that stays open.
    if (sampl() > 0 && lastEpoch().valid() && time - lastEpoch() <= kSecondsPerDay) {
        // With an interval of 300 s, an epoch at 00:15 that follows one at 00:00 is preceded by
        // empty ones at 00:05 and 00:10. An interval of 0 would never end this loop.
        for (ruxTime gap = lastEpoch() + sampl(); gap < time; gap = gap + sampl()) {
            appendEpoch(text, gap, {});
        }
    }
    appendEpoch(text, time, records);
    return text;
}
