/*
 * Converts numbers to text and back without regard to the program's locale, and cuts text into
 * words and fields. The append functions build digits in a local array and add them to the
 * caller's string, mostly through one padding helper. Fixed notation has a quick path in integer
 * arithmetic and turns to std::to_chars where that could round wrongly. The parsers trim first and
 * demand that the whole rest be a number.
 */
#include "support/numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr std::array kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Below this limit a product is off by less than the margin, so outside the margin around a tie it
// rounds as the exact value does.
constexpr double kExactRoundingLimit = 7e13;
constexpr double kTieMargin = 0.01;

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void appendPadded(std::string& out, std::string_view number, int width, char fill) {
    const int padding = width - static_cast<int>(number.size());
    if (padding > 0) {
        // Zeros go behind the sign: -5 in width 4 becomes "-005", but with blanks "  -5".
        if (fill == '0' && number.front() == '-') {
            out += '-';
            number.remove_prefix(1);
        }
        out.append(padding, fill);
    }
    out += number;
}

void appendExactly(std::string& out, double value, std::chars_format format, int width,
                   int decimals, char fill) {
    // With sign, point and the 20 decimals allowed, that makes 331 characters at most.
    char text[340]; // the largest double has 309 digits
    const char* end = std::to_chars(text, std::end(text), value, format, decimals).ptr;
    appendPadded(out, {text, end}, width, fill);
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    text = trimmed(text);
    // std::from_chars takes no plus sign. "+-5" keeps its plus and so fails, instead of passing as
    // -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    Number value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Text left over, as in "12x", is refused. std::from_chars reads "nan" and "inf" without an
    // error, hence the check for finite values.
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

void appendInt(std::string& out, std::int64_t value, int width, char fill) {
    char text[24];
    const char* end = std::to_chars(text, std::end(text), value).ptr;
    appendPadded(out, {text, end}, width, fill);
}

// Scales to whole units of the last decimal, rounds, and writes the digits from right to left.
// With 2 decimals, -1.237 gives 123.7, so 124 units and "-1.24".
void appendFixed(std::string& out, double value, int width, int decimals, char fill) {
    const double scaled =
        decimals < std::ssize(kPowersOfTen) ? std::abs(value) * kPowersOfTen[decimals] : HUGE_VAL;
    const bool small = scaled < kExactRoundingLimit;
    // Casting a NaN or too large a value would be undefined; such values fail the comparison above
    // and take the exact path.
    auto units = small ? static_cast<std::int64_t>(scaled) : 0;
    const double fraction = scaled - static_cast<double>(units);
    // 0.125 with 2 decimals scales to 12.5: so near a tie, the error of the product could decide
    // the rounding.
    if (!small || std::abs(fraction - 0.5) < kTieMargin) {
        appendExactly(out, value, std::chars_format::fixed, width, decimals, fill);
        return;
    }
    units += fraction > 0.5 ? 1 : 0;

    char text[32];
    char* first = std::end(text);
    const auto prependDigit = [&] {
        *--first = static_cast<char>('0' + units % 10);
        units /= 10;
    };
    for (int i = 0; i < decimals; ++i) {
        prependDigit();
    }
    if (decimals > 0) {
        *--first = '.';
    }
    // Runs at least once, so that 4 units with 2 decimals become "0.04", not ".04".
    do {
        prependDigit();
    } while (units != 0);
    // The sign bit also marks negative zero and what rounds to it: -0.001 with 2 decimals is
    // "-0.00", as in printf.
    if (std::signbit(value)) {
        *--first = '-';
    }
    appendPadded(out, {first, std::end(text)}, width, fill);
}

void appendScientific(std::string& out, double value, int width, int decimals) {
    appendExactly(out, value, std::chars_format::scientific, width, decimals, ' ');
}

void appendField(std::string& out, std::string_view text, std::size_t width) {
    // Cutting first keeps the subtraction below from wrapping around.
    text = text.substr(0, width);
    out += text;
    out.append(width - text.size(), ' ');
}

std::string formatText(const char* format, ...) {
    // Made once and kept. uselocale() switches the calling thread alone, so the previous locale
    // must be put back before returning.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t previous = uselocale(cLocale);

    std::va_list arguments;
    va_start(arguments, format);
    // The first pass only measures; a failure, which is negative, gives an empty text. It uses up
    // the arguments, so they are started anew for the second.
    std::string text(std::max(0, std::vsnprintf(nullptr, 0, format, arguments)), '\0');
    va_end(arguments);
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);

    uselocale(previous);
    return text;
}

std::optional<int> parseInt(std::string_view text) {
    return parseNumber<int>(text);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseNumber<double>(text);
}

bool isOutOfRange(std::string_view text) {
    text = trimmed(text);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // std::from_chars moves past the whole number even when it is out of range, so "1e999" is true
    // and "1e999x" false.
    return error == std::errc::result_out_of_range && stop == end;
}

std::optional<double> parseFortranDouble(std::string_view text) {
    text = trimmed(text);
    char copy[64];
    if (text.size() > sizeof copy) {
        return parseDouble(text);
    }
    // std::from_chars knows only e as exponent letter: "1.5D+03" is read as "1.5e+03".
    std::ranges::replace_copy_if(
        text, copy, [](char c) { return c == 'D' || c == 'd'; }, 'e');
    return parseDouble({copy, text.size()});
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The views point into the caller's text, which must outlive them; the same holds for
// splitFields().
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    const auto* first = std::find_if_not(text.begin(), text.end(), isSpace);
    while (first != text.end()) {
        const auto* last = std::find_if(first, text.end(), isSpace);
        words.emplace_back(first, last);
        first = std::find_if_not(last, text.end(), isSpace);
    }
    return words;
}

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (auto end = text.find(separator); end != std::string_view::npos;
         end = text.find(separator)) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator is a field too: "a,,b" gives "a", "" and "b", and an empty
    // text gives one empty field.
    fields.push_back(text);
    return fields;
}
