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

/// The epochKey() of the last line of a feed file: station, GPS week, seconds and the rest.
std::optional<std::int64_t> lastFeedKey(std::string_view tail) {
    const std::vector<std::string_view> lines = splitFields(tail, '\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::vector<std::string_view> words = splitWords(*line);
        if (words.size() < 3) {
            continue;
        }
        const std::optional<int> week = parseInt(words[1]);
        const std::optional<double> seconds = parseDouble(words[2]);
        return week && seconds ? std::optional(epochKey(*week, *seconds)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

t_feedEngine::t_feedEngine(const QString& fileName, std::unique_ptr<t_broadcastPort> syncPort,
                           std::unique_ptr<t_broadcastPort> usyncPort)
    : _file(reportFailure),
      _notLater("Feed file: epoch(s) not later than the last of the file", "epoch"),
      _syncPort(std::move(syncPort)), _usyncPort(std::move(usyncPort)),
      _epochs([this](std::int64_t key, std::string_view block) { writeEpoch(key, block); }) {
    if (!fileName.isEmpty()) {
        QString path = fileName;
        expandEnvVar(path);
        _file.open(path, ruxSettings().outputMode());
        _file.trimTail([this](std::string_view tail) {
            _fileLastKey = lastFeedKey(tail);
            return 0;
        });
    }
}

t_feedEngine::~t_feedEngine() {
    _epochs.releaseAll();
    sendReleased();
    if (const std::optional<std::string> line = _notLater.rest()) {
        ruxApp::instance()->slotMessage(toByteArray(*line), true);
    }
}

const t_obs* t_feedEngine::add(std::string_view staID, std::span<const t_obs> records) {
    const bool synchronized = _file.isOpen() || _syncPort;
    const bool unsynchronized = _usyncPort && _usyncPort->hasClients();
    if (!synchronized && !unsynchronized) {
        return nullptr;
    }

    const t_obs* firstLate = nullptr;
    _lines.clear();
    for (const t_obs& obs : records) {
        const std::size_t start = _lines.size();
        appendFeedLine(_lines, staID, obs);
        const std::string_view line = std::string_view(_lines).substr(start);
        if (synchronized && !_epochs.add(epochKey(obs.GPSWeek, obs.GPSWeeks), line) && !firstLate) {
            firstLate = &obs;
        }
    }
    if (unsynchronized) {
        _usyncPort->send(_lines);
    }
    sendReleased();
    return firstLate;
}

void t_feedEngine::writeEpoch(std::int64_t key, std::string_view block) {
    if (_fileLastKey && key <= *_fileLastKey) {
        const std::optional<std::string> line = _notLater.count([&] {
            return "Feed file: epoch of week " + std::to_string(key / kSecondsPerWeek) +
                   ", second " + std::to_string(key % kSecondsPerWeek) +
                   " not later than the last of " + _file.path().toStdString() + ", skipped";
        });
        if (line) {
            ruxApp::instance()->slotMessage(toByteArray(*line), true);
        }
    } else {
        _file.writeNow(block);
    }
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
