/*
 * Translates RINEX observation types into the slots of a record and back. The constructor of
 * t_obsType picks a band group from band and attribute, makes the slot from group and kind, and
 * keeps the attribute that a stored value must match. Values are then written through the slot
 * alone, while rnxStr() leads from a slot back to its type.
 */
#include "decoders/observation.h"

#include "support/numbertext.h"

#include <algorithm>
#include <optional>

namespace {

// In the order of e_obsKind: a letter's index is cast to the enum, and a slot modulo 4 gives the
// letter back.
constexpr std::string_view kKindLetters = "CLDS";

bool isOneOf(char letter, std::string_view letters) {
    return letters.find(letter) != std::string_view::npos;
}

e_bandGroup firstBandGroup(char satSys, char attribute) {
    // Has to come first, because B and X would pass as L1C below.
    if (satSys == 'E' && isOneOf(attribute, "BX")) {
        return e_bandGroup::l1;
    }
    if (isOneOf(attribute, "PWY")) {
        return e_bandGroup::l1P;
    }
    if (isOneOf(attribute, "ABLSX")) {
        return e_bandGroup::l1Civil;
    }
    return attribute == 'Z' ? e_bandGroup::l1Saif : e_bandGroup::l1;
}

e_bandGroup secondBandGroup(char satSys, char attribute) {
    // BeiDou and QZSS have open signals only.
    const bool civil =
        isOneOf(satSys, "CJ") ? !isOneOf(attribute, "PWY") : isOneOf(attribute, "CLSX");
    return civil ? e_bandGroup::l2Civil : e_bandGroup::l2P;
}

std::optional<e_bandGroup> bandGroup(char satSys, char band, char attribute) {
    switch (band) {
    case '1':
        return firstBandGroup(satSys, attribute);
    case '2':
        return secondBandGroup(satSys, attribute);
    case '5':
        return e_bandGroup::l5;
    case '6':
        return e_bandGroup::l6;
    case '7':
        return e_bandGroup::l7;
    case '8':
        return e_bandGroup::l8;
    default:
        return std::nullopt;
    }
}

/// The slot of a RINEX 3 observation code, given by its three characters; else kNoObsSlot.
int rrinex3codetoentry(char satSys, char letter, char band, char attribute) {
    const std::size_t kind = kKindLetters.find(letter);
    const std::optional<e_bandGroup> group = bandGroup(satSys, band, attribute);
    if (kind == std::string_view::npos || !group) {
        return kNoObsSlot;
    }
    return obsSlot(*group, static_cast<e_obsKind>(kind));
}

} // namespace

t_obsType::t_obsType(char satSys, std::string_view rnxType, double rnxVersion) {
    if (rnxType.size() < 2) {
        return;
    }
    char letter = rnxType[0];
    const char band = rnxType[1];
    char attribute = rnxType.size() > 2 ? rnxType[2] : kAnyAttribute;
    const bool version2 = rnxVersion < 3.0 && attribute == kAnyAttribute;
    // Version 2 tells the code by the letter: for GPS, P2 becomes C, 2, P and so slot 4 * 3 + 0 =
    // 12. L2 keeps its blank attribute, which also leads to the P(Y) group, slot 13.
    if (version2 && isOneOf(letter, "CP") && isOneOf(band, "12")) {
        attribute = letter;
        letter = 'C';
    }

    _slot = rrinex3codetoentry(satSys, letter, band, attribute);
    // The attribute has already served to choose the slot; blanking it makes accepts() take any
    // signal of the group.
    const bool namesGroup =
        version2 || (band <= '2' && isOneOf(attribute, "PWY")) || (band == '2' && attribute == 'C');
    _attribute = namesGroup ? kAnyAttribute : attribute;
}

void t_obs::setStaID(std::string_view id) {
    std::ranges::fill(staID, '\0');
    id.copy(staID, sizeof staID - 1);
}

void t_obs::setMeasdata(const t_obsType& type, double value) {
    if (type.slot() != kNoObsSlot && value != 0.0) {
        measValues[type.slot()] = value;
    }
}

bool t_obs::hasGroup(e_bandGroup group) const {
    // A group's four kinds lie side by side, code first.
    const double* first = &measValues[obsSlot(group, e_obsKind::code)];
    return std::any_of(first, first + kNumObsKinds, [](double value) { return value != 0.0; });
}

std::string t_obs::rnxStr(int iEntry) const {
    std::string type(1, kKindLetters[iEntry % kNumObsKinds]);
    if (codeTypes[iEntry] != nullptr) {
        type += trimmed(codeTypes[iEntry]);
    }
    return type;
}
