/*
 * Formats observations as feed lines and passes them to a file and two ports. add() sends its
 * lines directly to the unsynchronized port and files them in the synchronizer, which calls
 * writeEpoch() for each epoch that it releases. That writes to the file at once but only collects
 * the text for the synchronized port, which sendReleased() then sends in one piece.
 */
#include "output/feedengine.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/observation.h"
#include "output/feedline.h"
#include "support/broadcastport.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

namespace {

/// The epochKey() of a feed line: station, GPS week, seconds and the rest.
std::optional<std::int64_t> feedKey(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    if (words.size() < 3) {
        return std::nullopt;
    }
    const std::optional<int> week = parseInt(words[1]);
    const std::optional<double> seconds = parseDouble(words[2]);
    return week && seconds ? std::optional(epochKey(*week, *seconds)) : std::nullopt;
}

/// An epoch's lines are one record, with the key of its first line; a file that is continued
/// takes only epochs later than that of its last line.
t_recordOrder feedOrder() {
    const auto key = [](std::optional<std::int64_t> time) {
        return time ? std::optional(t_recordKey{*time, {}}) : std::nullopt;
    };
    return {
        t_recordOrder::e_rule::forward,
        [key](std::string_view block) { return key(feedKey(block.substr(0, block.find('\n')))); },
        [key](std::string_view tail) {
            const std::vector<std::string_view> lines = splitFields(tail, '\n');
            for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
                // Blocks end with an empty line, so the search goes backwards to the last line
                // with enough words. If its key cannot be read, no earlier line is tried.
                if (splitWords(*line).size() >= 3) {
                    const std::optional<t_recordKey> last = key(feedKey(*line));
                    return last ? std::vector{*last} : std::vector<t_recordKey>();
                }
            }
            return std::vector<t_recordKey>();
        },
        "Feed file",
        "epoch",
        [](const t_recordKey& epoch) {
            return "of week " + std::to_string(epoch.time / kSecondsPerWeek) + ", second " +
                   std::to_string(epoch.time % kSecondsPerWeek);
        },
        [](const std::string& line) { ruxApp::instance()->slotMessage(toByteArray(line), true); }};
}

} // namespace

t_feedEngine::t_feedEngine(const QString& fileName, std::unique_ptr<t_broadcastPort> syncPort,
                           std::unique_ptr<t_broadcastPort> usyncPort)
    : _file(reportFailure), _syncPort(std::move(syncPort)), _usyncPort(std::move(usyncPort)),
      _epochs([this](std::int64_t, std::string_view block) { writeEpoch(block); }) {
    if (!fileName.isEmpty()) {
        QString path = fileName;
        expandEnvVar(path);
        // The order has to be set before open(), so that it is known when an existing file is
        // continued.
        _file.keepOrder(feedOrder());
        _file.open(path, ruxSettings().outputMode());
    }
}

t_feedEngine::~t_feedEngine() {
    // Releasing fills both the file and _released, so it comes before the sending and the closing.
    _epochs.releaseAll();
    sendReleased();
    _file.close(); // tells of the epochs skipped while the log is sure to be there
}

const t_obs* t_feedEngine::add(std::string_view staID, std::span<const t_obs> records) {
    const bool synchronized = _file.isOpen() || _syncPort;
    const bool unsynchronized = _usyncPort && _usyncPort->hasClients();
    // Without a receiver the lines are not even formatted, and no record is reported as late.
    if (!synchronized && !unsynchronized) {
        return nullptr;
    }

    const t_obs* firstLate = nullptr;
    _lines.clear();
    for (const t_obs& obs : records) {
        const std::size_t start = _lines.size();
        appendFeedLine(_lines, staID, obs);
        const std::string_view line = std::string_view(_lines).substr(start);
        // _epochs.add() stands before the test of firstLate, so that records after a late one are
        // still filed. It copies the line, whose view is only good until _lines grows again.
        if (synchronized && !_epochs.add(epochKey(obs.GPSWeek, obs.GPSWeeks), line) && !firstLate) {
            firstLate = &obs;
        }
    }
    if (unsynchronized) {
        // Includes the lines that came too late for their epoch.
        _usyncPort->send(_lines);
    }
    sendReleased();
    return firstLate;
}

void t_feedEngine::writeEpoch(std::string_view block) {
    _file.writeNow(block);
    // Text is collected only if the port exists, which is why sendReleased() can use _syncPort
    // without a test.
    if (_syncPort) {
        _released += block;
    }
}

void t_feedEngine::sendReleased() {
    if (!_released.empty()) {
        _syncPort->send(_released);
        _released.clear();
    }
}
