/*
 * Converts satellite identifiers to texts such as "G05" and back.
 */
#include "app/prn.h"

#include "support/numbertext.h"

std::optional<t_prn> t_prn::fromString(std::string_view text) {
    if (text.size() != 3 || text[0] < 'A' || text[0] > 'Z') {
        return std::nullopt;
    }
    // A failed parse becomes 0, so "Gxx" is refused just as "G00" is.
    const int number = parseInt(text.substr(1)).value_or(0);
    return number > 0 ? std::optional(t_prn{text[0], number}) : std::nullopt;
}

std::string t_prn::toString() const {
    std::string text(1, system);
    appendInt(text, number, 2, '0');
    return text;
}
