#include "retrieval/serialpassthrough.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "support/qtbytes.h"

#include <QSerialPort>

namespace {

constexpr std::chrono::seconds kReopenInterval(10);
constexpr std::chrono::seconds kRestartInterval(60);
/// A broadcaster that needs a position would leave a first request without one to time out.
constexpr std::chrono::seconds kWaitForFirstPosition(2);
/// Corrections that queue up behind a slow line are of no use when they arrive.
constexpr qint64 kMaxBacklogBytes = 64 * 1024;
/// A read takes up to 4 KiB, and the system keeps less than 32 of those.
constexpr int kMaxReadsPerPoll = 32;

t_serialLine configuredLine() {
    const ruxSettings settings;
    return {.portName = settings.text("serialPortName"),
            .dataBits = settings.text("serialDataBits"),
            .parity = settings.text("serialParity"),
            .stopBits = settings.text("serialStopBits"),
            .flowControl = settings.text("serialFlowControl"),
            .baudRate = settings.text("serialBaudRate")};
}

} // namespace

std::unique_ptr<t_serialPassThrough> t_serialPassThrough::makeFor(const QByteArray& staID,
                                                                  const t_stopSignal& stop) {
    if (staID.isEmpty() || staID != ruxSettings().text("serialMountPoint").toUtf8()) {
        return nullptr;
    }
    return std::make_unique<t_serialPassThrough>(staID, stop);
}

t_serialPassThrough::t_serialPassThrough(const QByteArray& staID, const t_stopSignal& stop)
    : _stationId(staID), _line(configuredLine()),
      _autoRelay(ruxSettings().text("serialAutoNMEA") == "Auto"), _nmeaFile(reportFailure),
      _eventWait(stop), _firstPosition(kWaitForFirstPosition) {
    const ruxSettings settings;
    if (const QString path = settings.text("serialFileNMEA"); _autoRelay && !path.isEmpty()) {
        _nmeaFile.open(path, settings.outputMode());
    }
    if (QString whyNot; !openPort(whyNot)) {
        report("Cannot open serial port " + _line.portName.toUtf8() + ": " + whyNot.toUtf8());
    }
}

t_serialPassThrough::~t_serialPassThrough() = default;

void t_serialPassThrough::write(const QByteArray& block) {
    poll();
    if (!_port) {
        return;
    }
    if (_port->bytesToWrite() < kMaxBacklogBytes) {
        _port->write(block);
        _port->waitForBytesWritten(0);
    } else if (!std::exchange(_reportedBacklog, true)) {
        report("Serial port too slow for the stream, dropping data");
    }
}

QByteArray t_serialPassThrough::positionForConnection() {
    poll();
    _eventWait.until(_firstPosition, [this] { return !_port || !_position.isEmpty(); });
    return handOutPosition();
}

QByteArray t_serialPassThrough::positionForRestart() {
    return _positionIsNew && _nextRestart.expired() ? handOutPosition() : QByteArray();
}

QByteArray t_serialPassThrough::handOutPosition() {
    if (!_position.isEmpty()) {
        _positionIsNew = false;
        _nextRestart = t_deadline(kRestartInterval);
    }
    return _position;
}

bool t_serialPassThrough::openPort(QString& whyNot) {
    _nextOpening = t_deadline(kReopenInterval);
    _port = openSerialPort(_line, whyNot);
    if (_port) {
        // Also emitted while the transport waits, so that nothing piles up in a silent stream.
        QObject::connect(_port.get(), &QSerialPort::readyRead, [this] { takeInput(); });
    }
    return _port != nullptr;
}

/// Catches up with the port, which is then open or null.
void t_serialPassThrough::poll() {
    for (int i = 0; i < kMaxReadsPerPoll && _port && _port->isOpen(); ++i) {
        if (!_port->waitForReadyRead(0)) {
            break;
        }
    }
    if (_port && !_port->isOpen()) {
        _port.reset();
        report("Lost serial port " + _line.portName.toUtf8());
    }
    if (QString whyNot; !_port && _nextOpening.expired()) {
        // Said once, when the stream began.
        openPort(whyNot);
    }
}

void t_serialPassThrough::takeInput() {
    const QByteArray input = _port->readAll();
    if (!_autoRelay) {
        return;
    }
    _nmeaFile.writeNow(asText(input));
    if (const std::optional<std::string> sentence = _finder.feed(asText(input))) {
        _position = toByteArray(*sentence);
        _positionIsNew = true;
    }
}

void t_serialPassThrough::report(const QByteArray& text) const {
    ruxApp::instance()->slotMessage(_stationId + ": " + text, true);
}
