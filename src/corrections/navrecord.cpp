/*
 * Reads and writes RINEX navigation records through lists of pointers to their fields, and derives
 * the keys by which repeated records in a file are recognised. A record is a grid of four places
 * per line, where place 0 holds satellite and epoch and field n of the list, counted from 1, has
 * place n. The writer and the reader share this numbering and the indent of the version, so they
 * must change together.
 */
#include "corrections/navrecord.h"

#include "support/bits.h"
#include "support/numbertext.h"

#include <array>
#include <cctype>
#include <cmath>

namespace {

constexpr int kFieldWidth = 19;
/// Where a header line has its label.
constexpr std::size_t kLabelColumn = 60;
constexpr std::size_t kLabelWidth = 20;
constexpr int kFieldDecimals = 12;
/// On the first line, satellite and epoch take the indent and the place of one field.
constexpr std::size_t kFieldsPerLine = 4;
/// The exponent has two digits.
constexpr double kLargestValue = 1e99;
// Anything smaller is written as zero, since a third exponent digit would not fit the field.
constexpr double kSmallestValue = 1e-99;

std::size_t indent(double version) {
    return version < 3.0 ? 3 : 4;
}

// The text must fill the indent and one field exactly, 22 columns before version 3 and 23 from
// then on, or the numbers after it would shift.
std::string rinexDateStr(const t_navRecordStart& start, double version) {
    if (version < 3.0) {
        const ruxTime::t_civil t = start.epoch.civil(1);
        return formatText("%2d %02d %2d %2d %2d %2d%5.1f", start.prn.number, t.year % 100, t.month,
                          t.day, t.hour, t.min, t.sec);
    }
    const ruxTime::t_civil t = start.epoch.civil(3);
    return formatText("%s %4d %02d %02d %02d %02d %02d", start.prn.toString().c_str(), t.year,
                      t.month, t.day, t.hour, t.min, static_cast<int>(t.sec));
}

void appendNumber(std::string& out, const double* value) {
    if (value) {
        appendScientific(out, std::abs(*value) < kSmallestValue ? 0.0 : *value, kFieldWidth,
                         kFieldDecimals);
    } else {
        out.append(kFieldWidth, ' ');
    }
}

std::optional<t_navRecordStart> readStart(char system, std::string_view text) {
    text = trimmed(text);
    // The system letter is optional here because records before version 3 begin with the bare
    // satellite number.
    if (text.starts_with(system)) {
        text.remove_prefix(1);
    }
    // The lowest and the highest satellite number, year, month, day, hour and minute.
    constexpr std::array<std::array<int, 2>, 6> kRanges = {
        {{1, 99}, {0, 9999}, {1, 12}, {1, 31}, {0, 24}, {0, 60}}};
    const std::vector<std::string_view> words = splitWords(text);
    if (words.size() != kRanges.size() + 1) {
        return std::nullopt;
    }
    std::array<int, kRanges.size()> values = {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The -1 for an unreadable word is below every lower limit, so the range check rejects it
        // as well.
        values[i] = parseInt(words[i]).value_or(-1);
        if (values[i] < kRanges[i][0] || values[i] > kRanges[i][1]) {
            return std::nullopt;
        }
    }
    const std::optional<double> seconds = parseDouble(words.back());
    if (!seconds) {
        return std::nullopt;
    }
    auto [number, year, month, day, hour, minute] = values;
    // Two-digit years cover 1980 to 2079: 98 becomes 1998 and 24 becomes 2024.
    if (year < 100) {
        year += year < 80 ? 2000 : 1900;
    }
    return t_navRecordStart{{system, number},
                            ruxTime().set(year, month, day, hour, minute, *seconds)};
}

/// The key of the record that begins with these lines; none for any other lines.
std::optional<t_recordKey> navRecordKey(std::string_view firstLine, std::string_view secondLine) {
    // Only the first line of a record has a digit here, of the satellite's number.
    if (!parseInt(columns(firstLine, 1, 1))) {
        return std::nullopt;
    }
    // A leading letter marks the wider indent of version 3. The key joins satellite and epoch with
    // the first field of the second line, so two GPS records of the same epoch but different IODE
    // stay distinct.
    const std::size_t width =
        (std::isupper(static_cast<unsigned char>(firstLine.front())) ? 4 : 3) + kFieldWidth;
    return t_recordKey{
        0, std::string(trimmed(columns(firstLine, 0, width))) + ' ' +
               std::string(trimmed(columns(secondLine, width - kFieldWidth, kFieldWidth)))};
}

} // namespace

// The first function finds the key of a record about to be written, the second those of all
// records in a text, skipping its header. The last one cuts the key at its final space, which
// leaves satellite and epoch for messages.
t_recordOrder navFileOrder(t_reporter notice) {
    return {t_recordOrder::e_rule::once,
            [](std::string_view record) {
                const std::size_t end = record.find('\n');
                return end == std::string_view::npos
                           ? std::nullopt
                           : navRecordKey(record.substr(0, end), record.substr(end + 1));
            },
            [](std::string_view text) {
                const std::vector<std::string_view> lines = splitFields(text, '\n');
                std::vector<t_recordKey> keys;
                bool inHeader = true;
                for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                    if (inHeader) {
                        inHeader = trimmed(columns(lines[i], kLabelColumn, kLabelWidth)) !=
                                   "END OF HEADER";
                    } else if (std::optional<t_recordKey> key =
                                   navRecordKey(lines[i], lines[i + 1])) {
                        keys.push_back(std::move(*key));
                    }
                }
                return keys;
            },
            "Navigation file",
            "record",
            [](const t_recordKey& key) { return key.name.substr(0, key.name.rfind(' ')); },
            std::move(notice)};
}

// NaN and infinity fail this comparison too, so t_eph::validate() rejects them along with numbers
// whose exponent needs three digits.
bool fitsNavField(double value) {
    return std::abs(value) < kLargestValue;
}

std::string navRecordText(const t_navRecordStart& start, double version,
                          std::span<const double* const> fields) {
    std::string text = rinexDateStr(start, version);
    // Goes on past the last field until the line is full. The 29 fields of GPS end at place 29;
    // places 30 and 31 are written as blanks, and 32 ends the loop after 8 lines.
    for (std::size_t place = 1; place <= fields.size() || place % kFieldsPerLine != 0; ++place) {
        if (place % kFieldsPerLine == 0) {
            text.append(1, '\n').append(indent(version), ' ');
        }
        appendNumber(text, place <= fields.size() ? fields[place - 1] : nullptr);
    }
    return text + '\n';
}

// Fields are stored as they are read, so after a failure some may already be overwritten and the
// caller must not use them. A field after the first `numRequired` keeps its old value if it cannot
// be read.
std::optional<t_navRecordStart> readNavRecord(char system, double version,
                                              std::span<const std::string> lines,
                                              std::span<double* const> fields,
                                              std::size_t numRequired) {
    if (lines.size() != fields.size() / kFieldsPerLine + 1) {
        return std::nullopt;
    }
    for (std::size_t place = 1; place <= fields.size(); ++place) {
        // Place 5, for example, is on the second line, one field width after the indent: column 23
        // in version 3.
        const std::size_t column = indent(version) + place % kFieldsPerLine * kFieldWidth;
        const std::optional<double> value =
            readDbl(lines[place / kFieldsPerLine], column, kFieldWidth);
        if (value) {
            *fields[place - 1] = *value;
        } else if (place <= numRequired) {
            return std::nullopt;
        }
    }
    return readStart(system, columns(lines.front(), 0, indent(version) + kFieldWidth));
}

// Drops the fraction, so -1.7 gives -1. A value beyond 32 bits gives 0, because casting it to int
// would be undefined behaviour.
int navInteger(double value) {
    return fitsSigned(std::trunc(value), 32) ? static_cast<int>(value) : 0;
}
