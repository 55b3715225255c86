/*
 * Looks backwards through the last bytes of an output file, for an incomplete record at its end
 * and for the time of its last epoch. Each torn function tells tornLines() how to recognise the
 * first line of a record and how many lines that record needs; the lines present are then counted
 * against this. The functions for the last epoch also read an unterminated last line, so the torn
 * bytes must be cut off before they are called.
 */
#include "output/tornrecord.h"

#include "app/ruxconst.h"
#include "output/rnxepoch.h"
#include "output/rnxheaderline.h"
#include "output/rnxobsfile.h"
#include "output/rnxobsheader.h"
#include "support/numbertext.h"

#include <cctype>
#include <functional>

namespace {

// Counted from 0, as in " 24 01 02 03 04 05.0000000".
constexpr std::size_t kSecondsPointColumnV2 = 18;
constexpr std::size_t kKeplerRecordLines = 8;
constexpr std::size_t kGlonassRecordLines = 4;

/// `linesOfRecord` gives the length of the record that a line begins, and 0 for any other line.
std::size_t tornLines(std::string_view tail,
                      const std::function<std::size_t(std::string_view)>& linesOfRecord) {
    // The last element is what follows the final line break, and is empty when the file ends with
    // one. The elements must be views into `tail`, because the offset of a record comes from their
    // addresses.
    const std::vector<std::string_view> lines = splitFields(tail, '\n');
    const std::string_view unterminated = lines.back();
    for (std::size_t present = 1; present < lines.size(); ++present) {
        const std::string_view line = lines[lines.size() - 1 - present];
        // The end of the header counts as a whole record, so the search never goes back into the
        // header.
        const std::size_t needed = rnxLabel(line) == "END OF HEADER" ? 1 : linesOfRecord(line);
        if (needed > 0) {
            // A record of 4 lines with 2 whole ones and part of a third is torn from its first
            // line on. Behind a complete record, only the unterminated text is.
            return present < needed ? tail.size() - (line.data() - tail.data())
                                    : unterminated.size();
        }
    }
    return 0;
}

// An unreadable or negative count becomes 0, as a negative one would turn into a huge unsigned
// number.
std::size_t countBehind(std::string_view line, std::size_t flagColumn) {
    return std::max(parseInt(columns(line, flagColumn + 1, rnx::kCountWidth)).value_or(0), 0);
}

// Rounds up: 13 items at 12 per line need 2 lines, and 0 items need none.
std::size_t linesFor(std::size_t count, std::size_t perLine) {
    return (count + perLine - 1) / perLine;
}

} // namespace

std::size_t tornRnxEpoch(std::string_view tail, const t_rnxObsHeader& header) {
    if (isRnxV3(header.version)) {
        return tornLines(tail, [](std::string_view line) {
            return line.starts_with('>') ? 1 + countBehind(line, rnx::kFlagColumnV3) : 0;
        });
    }
    const std::size_t linesPerSatellite = linesFor(header.obsTypesV2.size(), rnx::kFieldsPerLineV2);
    return tornLines(tail, [linesPerSatellite](std::string_view line) {
        // No observation has its decimal point where an epoch's seconds have theirs.
        const bool isEpoch = columns(line, kSecondsPointColumnV2, 1) == ".";
        const std::size_t count = isEpoch ? countBehind(line, rnx::kFlagColumnV2) : 0;
        // The list of satellites may run over several lines, and so may each satellite's
        // observations. At 12 satellites and 5 observations per line, 14 satellites with 7 types
        // take 2 + 14 * 2 = 30 lines.
        return linesFor(count, rnx::kSatsPerLineV2) + count * linesPerSatellite;
    });
}

std::size_t tornNavRecord(std::string_view tail, char system) {
    return tornLines(tail, [system](std::string_view line) -> std::size_t {
        // Only the first line of a record has a digit here, of the satellite's number.
        if (!parseInt(columns(line, 1, 1))) {
            return 0;
        }
        // A capital letter in front names the system, so "R07" gives 4 lines whatever `system` is.
        // Without one, the system of the file decides.
        const char own = std::isupper(static_cast<unsigned char>(line[0])) ? line[0] : system;
        return own == 'R' || own == 'S' ? kGlonassRecordLines : kKeplerRecordLines;
    });
}

std::size_t tornSp3Epoch(std::string_view tail) {
    return tornLines(tail, [](std::string_view line) {
        return line.starts_with("*  ") ? 1 + kNumGpsSatellites + kNumGlonassSlots : 0;
    });
}

// A record is a single line, so one that has its line break is whole, and only unterminated text
// behind it can be torn.
std::size_t tornClockRecord(std::string_view tail) {
    return tornLines(tail, [](std::string_view line) { return line.starts_with("AS ") ? 1 : 0; });
}

std::optional<ruxTime> lastRnxEpoch(std::string_view tail, const t_rnxObsHeader& header) {
    const bool v3 = isRnxV3(header.version);
    const std::size_t flagColumn = v3 ? rnx::kFlagColumnV3 : rnx::kFlagColumnV2;
    const std::vector<std::string_view> lines = splitFields(tail, '\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (rnxLabel(*line) == "END OF HEADER") {
            break;
        }
        const bool isEpoch =
            v3 ? line->starts_with('>') : columns(*line, kSecondsPointColumnV2, 1) == ".";
        // Events (flags 2 to 5) need no time, and a flag 6 repeats an epoch's time.
        const std::string_view flag = columns(*line, flagColumn, 1);
        if (isEpoch && (flag == "0" || flag == "1")) {
            // An epoch line whose time cannot be read is passed over, and the search goes on to
            // the one before it.
            if (const ruxTime time = parseRnxTime(columns(*line, 1, flagColumn - 1), !v3);
                time.valid()) {
                return time;
            }
        }
    }
    return std::nullopt;
}

namespace {

/// The time of the last line that `timeOf` reads one from.
template <typename TimeOf>
std::optional<ruxTime> lastTime(std::string_view tail, const TimeOf& timeOf) {
    const std::vector<std::string_view> lines = splitFields(tail, '\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (const ruxTime time = timeOf(*line); time.valid()) {
            return time;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ruxTime> lastSp3Epoch(std::string_view tail) {
    return lastTime(tail, [](std::string_view line) {
        return line.starts_with("*  ") ? parseRnxTime(line.substr(1), false) : ruxTime();
    });
}

std::optional<ruxTime> lastClockEpoch(std::string_view tail) {
    // The record's kind and satellite, then the time.
    constexpr std::size_t kTimeColumn = 8;
    return lastTime(tail, [](std::string_view line) {
        // The time "2024 01 02 03 04 05.000000" is 26 characters long.
        return line.starts_with("AS ") ? parseRnxTime(columns(line, kTimeColumn, 26), false)
                                       : ruxTime();
    });
}
