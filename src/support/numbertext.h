#pragma once

// Numbers to text and back, the same in every locale. The append functions write what printf
// would, into a string that the caller reuses, and are fast enough for every observation.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// "%*lld", or "%0*lld" with the fill '0'.
void appendInt(std::string& out, std::int64_t value, int width = 0, char fill = ' ');
/// "%*.*f", or "%0*.*f" with the fill '0'. At most 20 decimals.
void appendFixed(std::string& out, double value, int width, int decimals, char fill = ' ');
/// "%*.*e". At most 20 decimals.
void appendScientific(std::string& out, double value, int width, int decimals);
/// Left-justified, padded with blanks or cut to exactly `width` bytes.
void appendField(std::string& out, std::string_view text, std::size_t width);

/// printf into a string, in the C locale. For headers and messages, not for every observation.
[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

/// The whole text, apart from white space around it, as a decimal number.
std::optional<int> parseInt(std::string_view text);
/// Likewise; "nan", "inf" and what overflows are no numbers.
std::optional<double> parseDouble(std::string_view text);
/// Whether the whole text, apart from white space around it, is a decimal number too large or too
/// small in size for a double, which parseDouble() takes for no number.
bool isOutOfRange(std::string_view text);
/// As parseDouble(), and the exponent may be written with D or d.
std::optional<double> parseFortranDouble(std::string_view text);

/// The first `count` words as numbers; nothing when there are fewer, or one is no number.
template <std::size_t count>
std::optional<std::array<double, count>> parseDoubles(std::span<const std::string_view> words) {
    std::array<double, count> values = {};
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = i < words.size() ? parseDouble(words[i]) : std::nullopt;
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return values;
}

std::string_view trimmed(std::string_view text);
/// The columns from `first` (counted from 0) on; shorter or empty where the line ends early.
inline std::string_view columns(std::string_view line, std::size_t first,
                                std::size_t width = std::string_view::npos) {
    return first < line.size() ? line.substr(first, width) : std::string_view();
}
/// The number in those columns. readDbl() takes Fortran's exponent letter D.
inline std::optional<int> readInt(std::string_view line, std::size_t first, std::size_t width) {
    return parseInt(columns(line, first, width));
}
inline std::optional<double> readDbl(std::string_view line, std::size_t first, std::size_t width) {
    return parseFortranDouble(columns(line, first, width));
}
/// The runs of text between white space.
std::vector<std::string_view> splitWords(std::string_view text);
/// The texts between separators, empty ones included.
std::vector<std::string_view> splitFields(std::string_view text, char separator);
