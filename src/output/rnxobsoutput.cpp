/*
 * Writes an observation file whose creation waits for the first record. setHeader() converts the
 * input's header and must precede open(), which only keeps the path and the header's text. Epochs
 * and header events are built in the shared _text and go through write().
 */
#include "output/rnxobsoutput.h"

#include "output/rnxobsfile.h"

#include <algorithm>
#include <utility>

namespace {

/// A system that is no longer listed is no change: a reader keeps the list that it has.
bool typesChanged(const t_rnxObsHeader& before, const t_rnxObsHeader& after) {
    if (!isRnxV3(after.version)) {
        return before.obsTypesV2 != after.obsTypesV2;
    }
    return std::ranges::any_of(after.obsTypesV3, [&](const auto& list) {
        // A system that is new to the output compares with an empty list, so its types count as a
        // change.
        return !std::ranges::equal(list.second, before.obsTypes(list.first));
    });
}

} // namespace

t_rnxObsHeader& t_rnxObsOutput::setHeader(const t_rnxObsHeader& input, double targetVersion) {
    _header = _converter.adopt(input, targetVersion);
    if (!_header.hasObsTypes()) {
        throw t_rnxError("The input has no observation type that the output's version can hold");
    }
    return _header;
}

void t_rnxObsOutput::open(const QString& path, const t_rnxOrigin& origin) {
    _path = path;
    _headerText = _header.write(origin);
}

void t_rnxObsOutput::write(std::string_view record) {
    if (!_headerText.empty()) {
        // Emptied before the file is opened, so the header is written once and a failed opening is
        // not tried again; later records are then dropped.
        const std::string header = std::exchange(_headerText, {});
        _failed = !_file.open(_path, t_outputFile::e_mode::truncate) || !_file.writeNow(header);
    }
    if (!_failed) {
        _file.write(record);
    }
}

void t_rnxObsOutput::checkNewHeader(const t_rnxObsHeader& input) {
    const t_rnxObsHeader before = _header;
    // The output keeps its version, whatever version the new input has.
    setHeader(input, before.version);
    if (typesChanged(before, _header)) {
        const std::vector<std::string> lines = _header.obsTypesStrings();
        _text.clear();
        appendRnxHeaderEvent(_text, lines.size(), _header.version);
        for (const std::string& line : lines) {
            _text += line;
        }
        write(_text);
    }
}

void t_rnxObsOutput::writeEpoch(const t_rnxEpo& epoch) {
    _text.clear();
    appendRnxEpoch(_text, _converter.convert(epoch), _header.version, e_rnxMissing::blank);
    _hasEpochs = true;
    write(_text);
}
