#include "retrieval/ruxnetquerys.h"

#include "retrieval/serialline.h"

void ruxNetQueryS::open(const QByteArray& /*gga*/) {
    // A port that is missing is then named as written, and not in lower case.
    const QString host = _writtenHost.compare(requestUrl().host(), Qt::CaseInsensitive) == 0
                             ? _writtenHost
                             : requestUrl().host();
    const std::optional<t_serialLine> line = serialLineOfHost(host);
    if (!line) {
        fail(aboutStream("No serial port named in " + host.toUtf8()));
        return;
    }
    _portName = line->portName.toUtf8();
    QString whyNot;
    _port = openSerialPort(*line, whyNot);
    if (!_port) {
        fail(aboutStream("Cannot open serial port " + _portName + ": " + whyNot.toUtf8()));
        return;
    }
    // Taken at once, since a port that closes forgets what it has read.
    connect(_port.get(), &QSerialPort::readyRead, this, [this] { _unread += _port->readAll(); });
}

QByteArray ruxNetQueryS::read() {
    eventWait().until(t_deadline(kPlainPortTimeout),
                      [this] { return !_unread.isEmpty() || !_port->isOpen(); });
    if (_unread.isEmpty() && !_port->isOpen()) {
        fail(aboutStream("Lost serial port " + _portName));
    }
    return std::exchange(_unread, {});
}

void ruxNetQueryS::release() {
    _port.reset();
    _unread.clear();
}
