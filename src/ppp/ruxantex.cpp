/*
 * Reads antenna phase centre offsets from an ANTEX file into a table by name, and turns them into
 * range and orbit corrections. readFile() hands each line to the parser, which gathers an antenna
 * block and enters it in the table when the block closes. pco() and satCoMcorrection() then look
 * the antennas up, so the names built while reading must match those asked for later.
 */
#include "ppp/ruxantex.h"

#include "app/ruxconst.h"
#include "ppp/ionofree.h"
#include "ppp/ruxtides.h"
#include "support/lines.h"
#include "support/numbertext.h"

#include <cmath>
#include <utility>

namespace {

constexpr std::size_t kLabelColumn = 60;
constexpr std::size_t kNameWidth = 20;
constexpr double kMetresPerMm = 0.001;

std::string_view antennaName(std::string_view line) {
    const bool isSatellite = line.starts_with("BLOCK I") || line.starts_with("GLONASS");
    // A satellite goes by the three characters of its PRN, as satCoMcorrection() looks it up, and
    // a receiver antenna by its type with the radome. "BLOCK I" also matches the later blocks,
    // such as "BLOCK IIA".
    return isSatellite ? columns(line, kNameWidth, 3) : columns(line, 0, kNameWidth);
}

Vector3 readOffset(std::string_view line) {
    const auto words = splitWords(columns(line, 0, kLabelColumn));
    Vector3 offset = Vector3::Zero();
    for (int i = 0; i < 3 && i < std::ssize(words); ++i) {
        // The file has millimetres: 62.5 becomes 0.0625 m.
        offset[i] = parseDouble(words[i]).value_or(0.0) * kMetresPerMm;
    }
    return offset;
}

} // namespace

/// Follows the nested antenna and frequency blocks of a file.
class ruxAntex::t_parser {
public:
    explicit t_parser(ruxAntex& table) : _table(table) {}

    /// False for a line that opens an open block or closes a closed one.
    bool take(std::string_view line) {
        const std::string_view label = columns(line, kLabelColumn);
        if (label.starts_with("START OF ANTENNA")) {
            _name.clear();
            // exchange() opens the new block and returns the old state, so the result is false if
            // a block was open already.
            return !std::exchange(_antenna, t_antMap());
        }
        if (label.starts_with("END OF ANTENNA")) {
            return closeAntenna();
        }
        // The file header and anything else between antenna blocks is passed over.
        if (!_antenna) {
            return true;
        }
        if (label.starts_with("START OF FREQUENCY")) {
            // The offset starts as zero, not as unset, so a frequency block without an offset line
            // still counts as known.
            return !std::exchange(_offset, Vector3::Zero());
        }
        if (label.starts_with("END OF FREQUENCY")) {
            return closeFrequency(*_antenna, columns(line, 3, 3));
        }
        if (label.starts_with("TYPE / SERIAL NO")) {
            _name = antennaName(line);
        } else if (_offset && label.starts_with("NORTH / EAST / UP")) {
            // The RMS blocks of the format use the same label. They lie outside the frequency
            // blocks, where _offset is unset, and so do not overwrite an offset.
            _offset = readOffset(line);
        }
        return true;
    }

private:
    bool closeAntenna() {
        if (!_antenna) {
            return false;
        }
        // The only place that fills the table, so a block that is never closed adds nothing.
        _table._antennas[_name] = *_antenna;
        _antenna.reset();
        return true;
    }

    bool closeFrequency(t_antMap& antenna, std::string_view frequency) {
        if (!_offset) {
            return false;
        }
        if (frequency == "G01" || frequency == "R01") {
            antenna.offsetL1 = _offset;
        } else if (frequency == "G02" || frequency == "R02") {
            antenna.offsetL2 = _offset;
        }
        // Marks the block as closed. Other frequencies get here too, but their offsets are
        // dropped.
        _offset.reset();
        return true;
    }

    ruxAntex& _table;
    std::string _name;
    std::optional<t_antMap> _antenna; ///< of the open antenna block
    std::optional<Vector3> _offset;   ///< of the open frequency block
};

int ruxAntex::readFile(const QString& fileName) {
    t_lineReader reader(fileName);
    t_parser parser(*this);
    while (const auto line = reader.next()) {
        if (!parser.take(*line)) {
            _error = formatText("%s, line %ld: a block starts or ends out of turn",
                                qUtf8Printable(fileName), reader.lineNumber());
            return -1;
        }
    }
    // Asked only after the loop, since a read error also ends it. An empty text clears the message
    // of an earlier call.
    _error = reader.error();
    if (_error.empty() && _antennas.empty()) {
        // Perhaps another kind of file, which would otherwise pass for one without the antenna.
        _error = fileName.toStdString() + " holds no antenna";
    }
    return _error.empty() ? 0 : -1;
}

std::optional<double> ruxAntex::pco(std::string_view antennaName, double elevation) const {
    const auto found = _antennas.find(antennaName);
    if (found == _antennas.end()) {
        return std::nullopt;
    }
    const auto& [offsetL1, offsetL2] = found->second;
    if (!offsetL1 || !offsetL2) {
        // The antenna is known but lacks a frequency, so it gets no correction, unlike an unknown
        // one, which gives nothing.
        return 0.0;
    }
    // A phase centre above the reference point is nearer to the satellite, hence the minus. A
    // combined offset of 0.1 m at 30 degrees gives -0.05 m.
    return -ionoFree(t_CST::freq1, offsetL1->z(), t_CST::freq2, offsetL2->z()) *
           std::sin(elevation);
}

std::optional<Vector3> ruxAntex::satCoMcorrection(t_prn prn, double mjd,
                                                  const Vector3& xSat) const {
    const auto found = _antennas.find(prn.toString());
    if (found == _antennas.end()) {
        return std::nullopt;
    }
    const std::optional<Vector3>& offset = found->second.offsetL1;
    if (!offset) {
        return std::nullopt;
    }
    // The offset is in the axes of the satellite's body, which in nominal attitude follow from its
    // position and the Sun's. The product is Earth-fixed.
    return satelliteAxes(xSat, Sun(mjd)) * *offset;
}
