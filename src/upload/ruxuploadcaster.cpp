/*
 * Runs the thread of one upload: it opens the connection, lets listeners refresh the output, takes
 * and sends it, and idles for a period. setOutBuffer() and takeOutput() share the buffer state
 * under the mutex, which is not held during network work, so a producer does not wait for the
 * broadcaster.
 */
#include "upload/ruxuploadcaster.h"

#include "app/ruxapp.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMinPeriodSec = 5;
constexpr int kMaxPeriodSec = 60;

} // namespace

ruxUploadCaster::ruxUploadCaster(t_uploadTarget target, int periodSec, bool sendsEachBufferOnce)
    : _target(std::move(target)), _period(std::clamp(periodSec, kMinPeriodSec, kMaxPeriodSec)),
      _sendsEachBufferOnce(sendsEachBufferOnce) {
    connect(this, &ruxUploadCaster::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);
}

ruxUploadCaster::~ruxUploadCaster() {
    requestStop();
    wait();
}

void ruxUploadCaster::setOutBuffer(std::string buffer, std::string essential) {
    const std::scoped_lock lock(_mutex);
    _outBuffer = std::move(buffer);
    _bufferIsUnsent = true;
    // A buffer without an essential part leaves an older unsent one waiting for takeOutput().
    _bufferHoldsEssential = !essential.empty();
    if (_bufferHoldsEssential) {
        _unsentEssential = std::move(essential);
    }
}

std::optional<std::string> ruxUploadCaster::takeOutput() {
    const std::scoped_lock lock(_mutex);
    if (_sendsEachBufferOnce && !std::exchange(_bufferIsUnsent, false)) {
        return std::nullopt;
    }
    const std::string essential = std::exchange(_unsentEssential, {});
    // If orbits with clocks are replaced unsent by clocks alone, the output is the old orbits
    // followed by the new clocks. A buffer that has its own essential part goes out as it is,
    // since a prefix would send that part twice.
    return _bufferHoldsEssential ? _outBuffer : essential + _outBuffer;
}

void ruxUploadCaster::run() {
    if (!_target.isSet()) {
        return;
    }
    // The password is not sent to a port or a host that the user never named.
    const QByteArray mountpoint = _target.mountpoint.toLatin1();
    if (const std::string problem = _target.problem(); !problem.empty()) {
        emit newMessage(mountpoint + ": " + toByteArray(problem) + ", not uploaded", true);
        return;
    }
    t_sourceConnection connection(_target, _stop, [this, &mountpoint](const QByteArray& text) {
        emit newMessage(mountpoint + ": " + text, true);
    });
    while (!_stop.requested()) {
        // The buffer is taken only once the connection can carry it, because taking it marks it as
        // sent.
        if (connection.open() && connection.isReadyForMore()) {
            emit aboutToSend();
            if (const std::optional<std::string> bytes = takeOutput()) {
                connection.send(*bytes);
                emit newBytes(_target.mountpoint.toLatin1(), static_cast<double>(bytes->size()));
            }
        }
        connection.idle(_period);
    }
}
