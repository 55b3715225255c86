/*
 * Turns the host part of a URL back into a serial port's path and line settings, and opens such a
 * port. serialLineOfHost() splits the host at "-", takes the last five tokens as settings and
 * leaves the rest to portNameOf(), which searches the file system for a path that they could
 * spell. openSerialPort() maps the texts to Qt's values, with defaults for those it does not know.
 */
#include "retrieval/serialline.h"

#include <QDir>
#include <QMap>
#include <QSerialPort>

namespace {

constexpr int kSettingTokens = 5;
constexpr qint64 kReadBufferBytes = 256 * 1024;

/// The entry of that name, or else the only one that equals it ignoring case; empty when none.
QString findEntry(const QDir& folder, const QString& name) {
    if (folder.exists(name)) {
        return name;
    }
    QStringList matches;
    // Without QDir::System, Qt would leave device files out of the list.
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            matches += entry;
        }
    }
    return matches.size() == 1 ? matches.front() : QString();
}

/// The existing path that the tokens spell; empty when none. A "-" between two tokens may have
/// been a "/" or, as in /dev/serial/by-id, a "-".
QString findPath(const QString& folder, const QStringList& tokens) {
    // The shortest name is tried first, and a longer one when the rest leads nowhere: for
    // "dev-serial-by-id-x" it enters dev and serial, finds no "by", takes "by-id" and goes on with
    // "x".
    for (int count = 1; count <= tokens.size(); ++count) {
        const QString name = tokens.mid(0, count).join('-');
        const QString entry = name.isEmpty() ? name : findEntry(folder, name);
        if (entry.isEmpty()) {
            continue;
        }
        const QString path = QDir(folder).filePath(entry);
        const QString found = count == tokens.size() ? path : findPath(path, tokens.mid(count));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

QString portNameOf(QStringList tokens) {
    const bool isBareName = tokens.size() == 1;
    if (const QString path = findPath(isBareName ? "/dev" : "/", tokens); !path.isEmpty()) {
        return path;
    }
    if (isBareName) {
        return tokens.front().replace("com", "COM");
    }
    // Without a match each "-" counts as "/", so "dev-ttys0" gives /dev/ttyS0.
    tokens.back().replace("ttys", "ttyS");
    return '/' + tokens.join('/');
}

void applySettings(QSerialPort& port, const t_serialLine& line) {
    using Port = QSerialPort;
    static const QStringList baudRates = {"110",  "300",   "600",   "1200",  "2400",  "4800",
                                          "9600", "19200", "38400", "57600", "115200"};
    static const QMap<QString, Port::Parity> parities = {
        {"ODD", Port::OddParity}, {"EVEN", Port::EvenParity}, {"SPACE", Port::SpaceParity}};
    static const QMap<QString, Port::DataBits> dataBits = {
        {"5", Port::Data5}, {"6", Port::Data6}, {"7", Port::Data7}};
    static const QMap<QString, Port::FlowControl> flowControls = {
        {"XONXOFF", Port::SoftwareControl}, {"HARDWARE", Port::HardwareControl}};

    port.setBaudRate(baudRates.contains(line.baudRate) ? line.baudRate.toInt() : Port::Baud9600);
    // What a table lacks gets the default, so "none" means no parity here, and "8" means 8 data
    // bits below.
    port.setParity(parities.value(line.parity.toUpper(), Port::NoParity));
    port.setDataBits(dataBits.value(line.dataBits, Port::Data8));
    port.setStopBits(line.stopBits == "2" ? Port::TwoStop : Port::OneStop);
    port.setFlowControl(flowControls.value(line.flowControl.toUpper(), Port::NoFlowControl));
}

} // namespace

std::optional<t_serialLine> serialLineOfHost(const QString& host) {
    const QStringList tokens = host.split('-');
    // "dev-ttyusb0-8-none-1-off-9600" has seven tokens, which leaves two for the name. With five
    // or fewer there is no name, and so no serial line.
    const int nameTokens = tokens.size() - kSettingTokens;
    if (nameTokens < 1) {
        return std::nullopt;
    }
    const QStringList settings = tokens.mid(nameTokens);
    return t_serialLine{.portName = portNameOf(tokens.mid(0, nameTokens)),
                        .dataBits = settings[0],
                        .parity = settings[1],
                        .stopBits = settings[2],
                        .flowControl = settings[3],
                        .baudRate = settings[4]};
}

std::unique_ptr<QSerialPort> openSerialPort(const t_serialLine& line, QString& whyNot) {
    auto port = std::make_unique<QSerialPort>(line.portName);
    // Qt keeps settings made before open() and applies them as the port opens.
    applySettings(*port, line);
    // Qt's buffer has no limit by default, and would grow for as long as nobody reads the port.
    port->setReadBufferSize(kReadBufferBytes);
    if (!port->open(QIODevice::ReadWrite)) {
        whyNot = port->errorString();
        return nullptr;
    }
    // A dead device stays readable for ever, and would keep its thread busy.
    QObject::connect(port.get(), &QSerialPort::errorOccurred, port.get(),
                     [port = port.get()](QSerialPort::SerialPortError error) {
                         // A wait that brings no data reports a timeout, so closing on that would
                         // end a port that is merely quiet.
                         if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError &&
                             port->isOpen()) {
                             port->close();
                         }
                     });
    return port;
}
