#pragma once

#include <string>
#include <string_view>

/// TCP and UDP number their ports from 1 to 65535. A socket cuts a larger number to 16 bits, and
/// would reach a port that nobody named.
constexpr long long kMaxPortNumber = 65535;

constexpr bool isPortNumber(long long port) {
    return port >= 1 && port <= kMaxPortNumber;
}

/// "port 70000 is not in 1-65535", for a port as it was written.
inline std::string portOutOfRange(std::string_view written) {
    return "port " + std::string(written) + " is not in 1-65535";
}
