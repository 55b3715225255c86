#pragma once

#include <algorithm>
#include <string>
#include <string_view>

/// TCP and UDP number their ports from 1 to 65535. A socket cuts a larger number to 16 bits, and
/// would reach a port that nobody named.
constexpr long long kMaxPortNumber = 65535;

constexpr bool isPortNumber(long long port) {
    return port >= 1 && port <= kMaxPortNumber;
}

/// "port 70000 is not in 1-65535", for a port as it was written.
inline std::string portOutOfRange(std::string_view written, std::string_view noun = "port") {
    return std::string(noun) + ' ' + std::string(written) + " is not in 1-65535";
}

/// Why a port that a setting gives cannot be used, where an empty setting reads as 0: "no port
/// given" or as portOutOfRange(). Empty for a port number.
inline std::string portProblem(long long port, std::string_view noun = "port") {
    if (isPortNumber(port)) {
        return {};
    }
    return port == 0 ? "no " + std::string(noun) + " given"
                     : portOutOfRange(std::to_string(port), noun);
}

/// Why a port written as text cannot be used: "no port given", "the port is not all digits" or
/// "the port is not in 1-65535"; empty for a port number. The text is not repeated, since a
/// password may have landed where the port belongs.
inline std::string portTextProblem(std::string_view text) {
    if (text.empty()) {
        return "no port given";
    }
    if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return "the port is not all digits";
    }
    // Leading zeros aside, more than five digits are out of range, whatever their number.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    long long port = 0;
    for (const char digit : digits.substr(0, std::min<std::size_t>(digits.size(), 6))) {
        port = port * 10 + (digit - '0');
    }
    return isPortNumber(port) ? std::string() : "the port is not in 1-65535";
}
