#include "output/feedengine.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/observation.h"
#include "output/feedline.h"
#include "support/broadcastport.h"

t_feedEngine::t_feedEngine(const QString& fileName, std::unique_ptr<t_broadcastPort> syncPort,
                           std::unique_ptr<t_broadcastPort> usyncPort)
    : _file(reportFailure), _syncPort(std::move(syncPort)), _usyncPort(std::move(usyncPort)),
      _epochs([this](std::string_view block) { writeEpoch(block); }) {
    if (!fileName.isEmpty()) {
        QString path = fileName;
        expandEnvVar(path);
        _file.open(path, ruxSettings().outputMode());
    }
}

t_feedEngine::~t_feedEngine() {
    _epochs.releaseAll();
    sendReleased();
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

void t_feedEngine::writeEpoch(std::string_view block) {
    _file.writeNow(block);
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
