#pragma once

#include <QString>

#include <memory>
#include <optional>

class QSerialPort;

/// A serial port and its line settings, as the user wrote them.
struct t_serialLine {
    QString portName;
    QString dataBits;
    QString parity;
    QString stopBits;
    QString flowControl;
    QString baudRate;
};

/// Reads the host part of a serial mountpoint entry, such as "dev-ttyusb0-8-none-1-off-9600".
/// A URL keeps no capitals and no "/" there, so the port's name is looked up in the file system.
std::optional<t_serialLine> serialLineOfHost(const QString& host);

/// Opens the port for reading and writing, in the calling thread; null when that fails, with the
/// system's reason in `whyNot`. A setting that is not understood keeps its default: 9600 baud,
/// 8 data bits, no parity, 1 stop bit.
///
/// The port closes itself when its device fails or is unplugged.
std::unique_ptr<QSerialPort> openSerialPort(const t_serialLine& line, QString& whyNot);
