#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

/// A satellite, such as "G05". Identifiers sort as their texts do.
struct t_prn {
    char system = 'G'; ///< G GPS, R GLONASS, E Galileo, S SBAS, J QZSS, C BeiDou
    int number = 0;    ///< within the system; for SBAS the PRN minus 100

    /// From a capital letter and a number of 1 to 99 in two columns ("G05", "G 5").
    static std::optional<t_prn> fromString(std::string_view text);
    std::string toString() const;

    auto operator<=>(const t_prn&) const = default;
};
