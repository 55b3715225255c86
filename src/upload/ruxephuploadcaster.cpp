/*
 * Keeps the upload connection supplied with the latest ephemeris of each satellite, encoded as
 * RTCM 3. fillBuffer() does the work, both when the stored ephemerides change and just before the
 * connection sends. If the settings name no usable target, _connection stays empty and the other
 * methods do nothing with it.
 */
#include "upload/ruxephuploadcaster.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "support/qtbytes.h"
#include "upload/ruxuploadcaster.h"

namespace {

/// A GLONASS message has only a time of day, so receivers would take an old one for current.
constexpr double kMaxGlonassAgeSec = 6 * 3600.0;

} // namespace

ruxEphUploadCaster::ruxEphUploadCaster() : ruxEphUser(true) {
    const ruxSettings settings;
    t_uploadTarget target = {settings.text("uploadEphHost"), 0,
                             settings.text("uploadEphMountpoint"),
                             settings.text("uploadEphPassword")};
    if (const std::string problem = readPort(target, settings.text("uploadEphPort"));
        !problem.empty()) {
        ruxApp::instance()->slotMessage(
            target.mountpoint.toUtf8() + ": " + toByteArray(problem) + ", not uploaded", true);
        return;
    }
    if (!target.isSet()) {
        return;
    }
    _connection = std::make_unique<ruxUploadCaster>(target, settings.integer("uploadEphSample"));
    connect(_connection.get(), &ruxUploadCaster::newBytes, this, &ruxEphUploadCaster::newBytes);
    // Records also grow old while nothing arrives.
    connect(_connection.get(), &ruxUploadCaster::aboutToSend, [this] {
        const std::scoped_lock lock(_mutex);
        fillBuffer();
    });
    _connection->start();
}

ruxEphUploadCaster::~ruxEphUploadCaster() {
    disconnectSlots();
    if (_connection) {
        _connection->requestStop();
        // The thread must have ended before the members that its signal uses are destroyed.
        _connection->wait();
    }
}

void ruxEphUploadCaster::requestStop() {
    if (_connection) {
        _connection->requestStop();
    }
}

void ruxEphUploadCaster::ephBufferChanged() {
    if (_connection) {
        fillBuffer();
    }
}

void ruxEphUploadCaster::fillBuffer() {
    const ruxTime now = currentGPSTime();
    std::vector<t_ephPtr> current;
    for (const auto& [prn, pair] : _eph) {
        // A GLONASS record of exactly six hours is still sent, one of seven hours is not. Other
        // systems have no age limit here.
        if (prn.system != 'R' || now - pair.last->TOC() <= kMaxGlonassAgeSec) {
            current.push_back(pair.last);
        }
    }
    // Nearly every record that arrives repeats a stored one.
    if (current == _buffered) {
        return;
    }
    _buffered = std::move(current);
    std::string buffer;
    for (const t_ephPtr& eph : _buffered) {
        buffer += eph->RTCM3();
    }
    _connection->setOutBuffer(std::move(buffer));
}
