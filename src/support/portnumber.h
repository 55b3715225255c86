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
