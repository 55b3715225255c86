// The header's observation types, and how it is written. Reading is in rnxobsheaderreader.cpp.

#include "output/rnxobsheader.h"

#include "support/numbertext.h"

#include <algorithm>

namespace {

/// Texts side by side, each in 20 columns.
std::string textFields(std::initializer_list<std::string_view> texts) {
    std::string content;
    for (const std::string_view text : texts) {
        appendField(content, text, t_rnxObsHeader::kTextWidth);
    }
    return content;
}

std::string threeLengths(double first, double second, double third) {
    return formatText("%14.4f%14.4f%14.4f", first, second, third);
}

/// Appends one list of types as lines; `content` is what stands before the first type.
void appendTypeLines(std::vector<std::string>& lines, std::string content,
                     const t_rnxObsHeader::t_types& types, bool v3) {
    const std::size_t perLine =
        v3 ? t_rnxObsHeader::kTypesPerLineV3 : t_rnxObsHeader::kTypesPerLineV2;
    for (std::size_t i = 0; i < types.size(); ++i) {
        content += formatText(v3 ? " %-3s" : "%6s", types[i].c_str());
        // Fourteen types of version 3 give one line of thirteen and one of a single type. An empty
        // list gives no line at all.
        if ((i + 1) % perLine == 0 || i + 1 == types.size()) {
            appendRnxLine(lines.emplace_back(), content,
                          v3 ? "SYS / # / OBS TYPES" : "# / TYPES OF OBSERV");
            // Six blanks take the place of the system and count, so the types of continuation
            // lines stay in the same columns.
            content = "      ";
        }
    }
}

} // namespace

// Scale factors are not written: t_rnxObsFile has already divided the values by them, and a reader
// of the output would divide again.
std::string t_rnxObsHeader::write(const t_rnxOrigin& origin) const {
    std::string out;
    // The file type falls on column 20, counted from 0, where t_rnxObsFile looks for it, and the
    // system on column 40, where the header reader does.
    appendRnxLine(out, formatText("%9.2f           Observation data    Mixed", version),
                  "RINEX VERSION / TYPE");
    appendRnxOrigin(out, origin, version, comments);
    appendRnxLine(out, markerName, "MARKER NAME");
    if (!markerNumber.empty()) {
        appendRnxLine(out, textFields({markerNumber}), "MARKER NUMBER");
    }
    appendRnxLine(out, textFields({observer}) + agency, "OBSERVER / AGENCY");
    appendRnxLine(out, textFields({receiverNumber, receiverType, receiverVersion}),
                  "REC # / TYPE / VERS");
    appendRnxLine(out, textFields({antennaNumber, antennaName}), "ANT # / TYPE");
    appendRnxLine(out, threeLengths(xyz.x(), xyz.y(), xyz.z()), "APPROX POSITION XYZ");
    // The record wants height, east, north, while the vector holds north, east, up; reading
    // reverses it in the same way.
    appendRnxLine(out, threeLengths(antNEU[2], antNEU[1], antNEU[0]), "ANTENNA: DELTA H/E/N");
    if (!isRnxV3(version)) {
        appendRnxLine(out, formatText("%6d%6d", wlFactors[0].L1, wlFactors[0].L2),
                      "WAVELENGTH FACT L1/2");
    }
    for (const std::string& line : obsTypesStrings()) {
        out += line;
    }
    // Zero means not given, and a reader can then derive the interval from the epochs.
    if (interval > 0.0) {
        appendRnxLine(out, formatText("%10.3f", interval), "INTERVAL");
    }
    const ruxTime::t_civil start = startTime.civil(7);
    appendRnxLine(out,
                  formatText("%6d%6d%6d%6d%6d%13.7f%8s", start.year, start.month, start.day,
                             start.hour, start.min, start.sec, timeSystem.c_str()),
                  "TIME OF FIRST OBS");
    for (const auto& [content, label] : signalRecords) {
        appendRnxLine(out, content, label);
    }
    appendRnxLine(out, "", "END OF HEADER");
    return out;
}

// Each element must stay exactly one line, because t_rnxObsOutput announces the number of elements
// as the line count of an event.
std::vector<std::string> t_rnxObsHeader::obsTypesStrings() const {
    std::vector<std::string> lines;
    if (isRnxV3(version)) {
        for (const auto& [system, types] : obsTypesV3) {
            appendTypeLines(lines, formatText("%c  %3zu", system, types.size()), types, true);
        }
    } else {
        appendTypeLines(lines, formatText("%6zu", obsTypesV2.size()), obsTypesV2, false);
    }
    return lines;
}

// The span points into this header, so it must not be kept across a change of the types, such as
// an event read by t_rnxObsFile.
std::span<const std::string> t_rnxObsHeader::obsTypes(char system) const {
    if (!isRnxV3(version)) {
        return obsTypesV2;
    }
    const auto list = obsTypesV3.find(system);
    // A system without a list has no types, so its satellites get no values.
    return list != obsTypesV3.end() ? list->second : std::span<const std::string>();
}

bool t_rnxObsHeader::hasObsTypes() const {
    if (!isRnxV3(version)) {
        return !obsTypesV2.empty();
    }
    return std::ranges::any_of(obsTypesV3, [](const auto& list) { return !list.second.empty(); });
}

int t_rnxObsHeader::scaleFactor(char system, const std::string& type) const {
    const char key = isRnxV3(version) ? system : ' ';
    // The entry for the type goes before the one for the whole system. With 10 for G and C1C and
    // 100 for G alone, C1C gives 10, L1C gives 100, and a system without entries gives 1.
    auto factor = scaleFactors.find({key, type});
    if (factor == scaleFactors.end()) {
        factor = scaleFactors.find({key, ""});
    }
    return factor != scaleFactors.end() ? factor->second : 1;
}
