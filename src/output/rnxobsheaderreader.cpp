// How a t_rnxObsHeader is read. Its text comes from files and downloads, so every list is bounded.

#include "app/prn.h"
#include "output/rnxobsheader.h"
#include "support/lines.h"
#include "support/numbertext.h"

#include <algorithm>

namespace {

// Bounds the comments and the signal records, each on its own, and the scale factors given by
// type.
constexpr std::size_t kMaxListedLines = 1000;
constexpr std::size_t kMaxTypes = 999; // what the count's three columns can say
constexpr std::size_t kMaxTypeLength = 3;
constexpr std::size_t kTextWidth = t_rnxObsHeader::kTextWidth;

/// A record that holds one text, or several side by side.
struct t_textField {
    std::string_view label;
    std::size_t column;
    std::size_t width;
    std::string t_rnxObsHeader::*member;
};

// A label stands here once for each text in its record, with the columns that the text occupies.
constexpr t_textField kTextFields[] = {
    {"MARKER NAME", 0, kRnxContentWidth, &t_rnxObsHeader::markerName},
    {"MARKER NUMBER", 0, kTextWidth, &t_rnxObsHeader::markerNumber},
    {"ANT # / TYPE", 0, kTextWidth, &t_rnxObsHeader::antennaNumber},
    {"ANT # / TYPE", kTextWidth, kTextWidth, &t_rnxObsHeader::antennaName},
    {"OBSERVER / AGENCY", 0, kTextWidth, &t_rnxObsHeader::observer},
    {"OBSERVER / AGENCY", kTextWidth, 2 * kTextWidth, &t_rnxObsHeader::agency},
    {"REC # / TYPE / VERS", 0, kTextWidth, &t_rnxObsHeader::receiverNumber},
    {"REC # / TYPE / VERS", kTextWidth, kTextWidth, &t_rnxObsHeader::receiverType},
    {"REC # / TYPE / VERS", 2 * kTextWidth, kTextWidth, &t_rnxObsHeader::receiverVersion},
};

// Both spellings of the phase shift label are accepted, and the record is kept under the one it
// came with.
constexpr std::string_view kSignalLabels[] = {"SYS / PHASE SHIFT", "SYS / PHASE SHIFTS",
                                              "GLONASS SLOT / FRQ #", "GLONASS COD/PHS/BIS"};

/// A file of one system need not name its time system.
constexpr std::pair<char, const char*> kOwnTimeSystems[] = {
    {'R', "GLO"}, {'E', "GAL"}, {'C', "BDT"}, {'J', "QZS"}, {'I', "IRN"}};

/// The words of a record. A number that is missing or cannot be read is 0.
class t_words {
public:
    // The words are views into the content, which must outlive this object.
    explicit t_words(std::string_view content) : _words(splitWords(content)) {}

    std::string_view text(std::size_t i) const { return i < _words.size() ? _words[i] : ""; }
    int integer(std::size_t i) const { return parseInt(text(i)).value_or(0); }
    double number(std::size_t i) const { return parseFortranDouble(text(i)).value_or(0.0); }
    Vector3 vector() const { return {number(0), number(1), number(2)}; }
    std::span<const std::string_view> from(std::size_t first) const {
        // Asking for words beyond the last one gives an empty span; without the limit, subspan()
        // would be undefined.
        return std::span(_words).subspan(std::min(first, _words.size()));
    }

private:
    std::vector<std::string_view> _words;
};

/// Takes the lines of one header or one event record.
class t_headerParser {
public:
    explicit t_headerParser(t_rnxObsHeader& header) : _header(header) {}

    /// False for a label that it does not know.
    bool parse(std::string_view content, std::string_view label) {
        if (label == "COMMENT") {
            if (_header.comments.size() < kMaxListedLines) {
                _header.comments.emplace_back(trimmed(content));
            }
        } else if (label == "# / TYPES OF OBSERV" || label == "SYS / # / OBS TYPES") {
            parseTypes(content, label.starts_with("SYS"));
        } else if (label == "SYS / SCALE FACTOR" || label == "OBS SCALE FACTOR") {
            parseScaleFactor(content, label.starts_with("SYS"));
        } else if (std::ranges::count(kSignalLabels, label) > 0) {
            if (_header.signalRecords.size() < kMaxListedLines) {
                // Kept untrimmed, so that write() can put the record back with its columns intact.
                _header.signalRecords.emplace_back(content, label);
            }
        } else {
            // The numeric labels are tried only when no text field has this label.
            return parseTexts(content, label) || parseNumbers(content, label);
        }
        return true;
    }

private:
    bool parseTexts(std::string_view content, std::string_view label) {
        bool known = false;
        for (const t_textField& field : kTextFields) {
            // The search goes on after a match, since one record can fill several members: "REC #
            // / TYPE / VERS" fills three.
            if (field.label == label) {
                _header.*field.member = trimmed(columns(content, field.column, field.width));
                known = true;
            }
        }
        return known;
    }

    bool parseNumbers(std::string_view content, std::string_view label) {
        const t_words words(content);
        if (label == "RINEX VERSION / TYPE") {
            _header.version = words.number(0);
            for (const auto& [system, timeSystem] : kOwnTimeSystems) {
                // The system letter is in column 40, counted from 0. "M" for mixed matches none of
                // the pairs, so the time system keeps its value.
                if (columns(content, 2 * kTextWidth).starts_with(system)) {
                    _header.timeSystem = timeSystem;
                }
            }
        } else if (label == "INTERVAL") {
            // A negative interval becomes 0, the mark for not given.
            _header.interval = std::max(0.0, words.number(0));
        } else if (label == "APPROX POSITION XYZ") {
            _header.xyz = words.vector();
        } else if (label == "ANTENNA: DELTA H/E/N") {
            // The record gives height, east, north; reversed, that is the north, east, up of the
            // member.
            _header.antNEU = words.vector().reverse();
        } else if (label == "ANTENNA: DELTA X/Y/Z") {
            _header.antXYZ = words.vector();
        } else if (label == "ANTENNA: B.SIGHT XYZ") {
            _header.antBSG = words.vector();
        } else if (label == "WAVELENGTH FACT L1/2") {
            parseWavelengthFactors(words);
        } else if (label == "TIME OF FIRST OBS") {
            _header.startTime.set(words.integer(0), words.integer(1), words.integer(2),
                                  words.integer(3), words.integer(4), words.number(5));
            // The name is taken only if it has as many letters as the present one, so a record
            // without it keeps the system set by the version line.
            if (words.text(6).size() == _header.timeSystem.size()) {
                _header.timeSystem = words.text(6);
            }
        } else {
            return false;
        }
        return true;
    }

    void parseWavelengthFactors(const t_words& words) {
        const t_rnxObsHeader::t_wavelengthFactors factors = {words.integer(0), words.integer(1)};
        // A record without a satellite count sets the default for all satellites. It must precede
        // the records that name satellites, whose factors it would overwrite.
        if (words.integer(2) == 0) {
            _header.wlFactors.fill(factors);
            return;
        }
        for (const std::string_view id : words.from(3)) {
            const std::optional<t_prn> prn = t_prn::fromString(id);
            if (prn && prn->system == 'G' && prn->number <= kNumGpsSatellites) {
                // G05 is stored at index 4.
                _header.wlFactors[prn->number - 1] = factors;
            }
        }
    }

    /// The system (from version 3 on), a count and the types; or only further types.
    void parseTypes(std::string_view content, bool v3) {
        const t_words words(content);
        const std::size_t count = v3 ? 1 : 0;
        // A number where the count belongs marks the start of a list. On a continuation line that
        // place holds a type such as C1C, which is no integer.
        const bool starts = parseInt(words.text(count)).has_value();
        if (starts) {
            // A std::map does not move its elements, so the pointer stays valid for continuation
            // lines when lists of other systems are added.
            _types = v3 ? &_header.obsTypesV3[words.text(0)[0]] : &_header.obsTypesV2;
            // A list that is given again, as in an event, replaces the old one instead of growing
            // it; the lists of other systems stay.
            _types->clear();
            _numTypes = std::clamp<int>(words.integer(count), 0, kMaxTypes);
        }
        for (const std::string_view type : words.from(starts ? count + 1 : 0)) {
            // Continuation lines before any list are ignored, as are types beyond the announced
            // count: a count of 2 followed by three types keeps two.
            if (_types != nullptr && _types->size() < _numTypes) {
                _types->emplace_back(type.substr(0, kMaxTypeLength));
            }
        }
    }

    /// The system (from version 3 on), the factor, a count and the types; or only further types.
    void parseScaleFactor(std::string_view content, bool v3) {
        // Without the system letter the words line up in both layouts: factor, count, types. "G
        // 10  2 C1C L1C" gives 10, 2 and two types.
        const t_words words(columns(content, v3 ? 1 : 0));
        const std::optional<int> factor = parseInt(words.text(0));
        if (factor) {
            _scaledSystem = v3 ? content[0] : ' ';
            // The factor serves as a divisor, so it must not be 0.
            _scaleFactor = std::max(1, *factor);
            // No count means that the factor holds for all types; the empty type is the key that
            // scaleFactor() falls back to.
            if (words.integer(1) == 0) {
                _header.scaleFactors[{_scaledSystem, ""}] = _scaleFactor;
            }
        }
        // On a continuation line the first word is a type and no factor, so the types start at
        // word 0 and take the system and factor of the line before.
        for (const std::string_view type : words.from(factor ? 2 : 0)) {
            if (_header.scaleFactors.size() < kMaxListedLines) {
                _header.scaleFactors[{_scaledSystem, std::string(type)}] = _scaleFactor;
            }
        }
    }

    t_rnxObsHeader& _header;
    // What continuation lines refer to.
    t_rnxObsHeader::t_types* _types = nullptr;
    std::size_t _numTypes = 0;
    char _scaledSystem = ' ';
    int _scaleFactor = 1;
};

} // namespace

bool t_rnxObsHeader::read(const t_lineSource& nextLine) {
    comments.clear();
    // A new parser for each call, so a continuation line in an event cannot extend a list from an
    // earlier header.
    t_headerParser parser(*this);
    bool anyKnown = false;
    while (const std::optional<std::string_view> line = nextLine()) {
        const std::string_view label = rnxLabel(*line);
        // "END OF HEADER" counts only as a label, whereas "END OF FILE" ends the reading wherever
        // it stands in the line.
        if (label == "END OF HEADER" || line->find("END OF FILE") != std::string_view::npos) {
            break;
        }
        anyKnown |= parser.parse(line->substr(0, kRnxContentWidth), label);
    }
    return anyKnown;
}

bool t_rnxObsHeader::read(std::string_view text) {
    t_lineSplitter splitter(t_lineReader::kDefaultMaxLength);
    return read([&] {
        const std::optional<std::string_view> line = splitter.next(text);
        // The rest is asked for once no further line comes, so a last line without its line feed
        // is read too.
        return line ? line : splitter.takeRest();
    });
}

bool t_rnxObsHeader::read(t_lineReader& file) {
    return read([&] { return file.next(); });
}
