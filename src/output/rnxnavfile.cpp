/*
 * Reads the GPS and GLONASS ephemerides of a RINEX navigation file, or writes such a file. For
 * input the constructor reads the whole file into memory, and getNextEph() then hands out the
 * records one by one as they fall due, removing each. For output the constructor empties the file,
 * and writeHeader() has to come before the first writeEph(). Failures of both directions are
 * gathered in `_error`, which close() takes into account.
 */
#include "output/rnxnavfile.h"

#include "app/ruxutils.h"
#include "support/lines.h"
#include "support/numbertext.h"

#include <algorithm>

namespace {

/// How long before its time of clock a record is due if the corrections ask for it. Else it is due
/// once the epoch is within its validity, which is about when it is first broadcast.
constexpr double kDueByIodSec = 8 * 3600.0;

/// Whether a line of version 4 announces a record that is laid out as in version 3.
bool announcesLegacyRecord(std::string_view line) {
    // "> EPH G05 LNAV" and "> EPH R12 FDMA" pass, while "> EPH G05 CNAV" does not.
    const std::vector<std::string_view> words = splitWords(line);
    return words.size() >= 4 && words[0] == ">" && words[1] == "EPH" &&
           words[3] == (words[2].starts_with('R') ? "FDMA" : "LNAV");
}

/// The first line of a record has its satellite in the first three columns.
bool startsRecord(std::string_view line) {
    return !trimmed(columns(line, 0, 3)).empty();
}

/// Reads the rest of a record. One that is cut short does not take the next with it.
template <typename Eph>
t_ephPtr readRecord(t_lineReader& reader, std::string_view firstLine, double version) {
    std::vector<std::string> lines = {std::string(firstLine)};
    while (lines.size() < Eph::kRinexLines) {
        const std::optional<std::string_view> line = reader.next();
        if (!line) {
            break;
        }
        // A new satellite or announcement before the record is complete means that lines are
        // lacking. The line goes back so that readRecords() sees it as the start of the next
        // record.
        if (startsRecord(*line)) {
            reader.putBack();
            break;
        }
        lines.emplace_back(*line);
    }
    return std::make_shared<Eph>(version, lines);
}

} // namespace

t_rnxNavFile::t_rnxNavFile(QString fileName, e_inpOut inpOut)
    : _output([this](const std::string& reason) { _error = reason; }) {
    expandEnvVar(fileName);
    if (inpOut == outputFile) {
        _output.open(fileName, t_outputFile::e_mode::truncate);
        return;
    }
    t_lineReader reader(fileName);
    const bool hasHeader = readHeader(reader);
    if (hasHeader) {
        readRecords(reader);
    }
    _error = reader.error();
    // An error from the reader, such as a file that cannot be opened, goes before the complaint
    // about the header.
    if (!hasHeader && _error.empty()) {
        const bool isEmpty = reader.lineNumber() == 0;
        _error = "Cannot read " + fileName.toStdString() +
                 (isEmpty ? ": it is empty" : ": no RINEX header");
    }
}

bool t_rnxNavFile::readHeader(t_lineReader& reader) {
    while (const std::optional<std::string_view> line = reader.next()) {
        const std::string_view label = rnxLabel(*line);
        if (label == "END OF HEADER") {
            return true;
        }
        if (label == "RINEX VERSION / TYPE") {
            const std::string_view content = trimmed(columns(*line, 0, kRnxContentWidth));
            // Trimming comes first because the number is padded on the left. An unreadable number
            // gives 0, and the records are then read as those of version 2.
            _version = parseDouble(content.substr(0, content.find(' '))).value_or(0.0);
            _glonass = content.find("GLONASS") != std::string_view::npos;
        }
    }
    return false;
}

void t_rnxNavFile::readRecords(t_lineReader& reader) {
    bool announced = false;
    while (const std::optional<std::string_view> line = reader.next()) {
        if (!startsRecord(*line)) {
            continue;
        }
        // `announced` still speaks of the previous line here, so it must be used before the next
        // statement sets it anew. After "> EPH G05 LNAV" the line "G05 ..." is wanted; after a
        // CNAV announcement it is skipped, and its indented lines fail startsRecord().
        const bool wanted = _version < 4.0 || announced;
        announced = _version >= 4.0 && announcesLegacyRecord(*line);
        // Before version 3 a record gives only the satellite's number, so the system comes from
        // the header. front() has a character to return because startsRecord() rejects empty
        // lines.
        const char system = isRnxV3(_version) ? line->front() : (_glonass ? 'R' : 'G');
        if (wanted && (system == 'G' || system == 'R')) {
            t_ephPtr eph = system == 'G' ? readRecord<t_ephGPS>(reader, *line, _version)
                                         : readRecord<t_ephGlo>(reader, *line, _version);
            if (eph->ok()) {
                _ephs.push_back(std::move(eph));
            }
        }
    }
}

// Call this with the same time until it returns null, as several records can be due at once.
// Without corrections they come in file order. With them, only records whose IOD is the one asked
// for count, and the lowest satellite goes first.
t_ephPtr t_rnxNavFile::getNextEph(const ruxTime& tt, const std::map<t_prn, int>* corrIODs) {
    auto next = _ephs.end();
    if (corrIODs) {
        for (auto record = _ephs.begin(); record != _ephs.end(); ++record) {
            const t_eph& eph = **record;
            // At 10:00 a record with its clock at 18:00 is not due yet, but one at 17:59 is. For
            // equal satellites "<=" keeps the one that comes first in the file.
            if (eph.TOC() - tt >= kDueByIodSec ||
                (next != _ephs.end() && (*next)->prn() <= eph.prn())) {
                continue;
            }
            const auto wanted = corrIODs->find(eph.prn());
            if (wanted != corrIODs->end() && wanted->second == eph.IOD()) {
                next = record;
            }
        }
    } else {
        next = std::ranges::find_if(
            _ephs, [&](const t_ephPtr& eph) { return eph->TOC() <= tt || eph->isValidAt(tt); });
    }
    if (next == _ephs.end()) {
        return nullptr;
    }
    // The pointer has to be moved out first, since erase() destroys the element and makes `next`
    // invalid.
    t_ephPtr eph = std::move(*next);
    _ephs.erase(next);
    return eph;
}

void t_rnxNavFile::writeHeader(const t_rnxOrigin& origin) {
    const char* const version2Type = _glonass ? "GLONASS navigation data" : "Navigation data";
    const char* const type = isRnxV3(_version) ? "Navigation data     Mixed" : version2Type;
    std::string header;
    // The widths 9 and 11 make the type start in column 20, counted from 0, and the blanks within
    // the version 3 text put "Mixed" in column 40.
    appendRnxLine(header, formatText("%9.2f%11s%s", _version, "", type), "RINEX VERSION / TYPE");
    appendRnxOrigin(header, origin, _version);
    appendRnxLine(header, "", "END OF HEADER");
    _output.write(header);
}

void t_rnxNavFile::writeEph(const t_eph& eph) {
    _output.write(eph.toString(_version));
}

bool t_rnxNavFile::close() {
    // The call to close() stands first so that the output is closed even when an earlier error is
    // already known.
    return _output.close() && _error.empty();
}
