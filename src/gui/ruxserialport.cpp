/*
 * Collects the name and the line settings of a serial port in a dialog and joins them with hyphens
 * into the address of a stream. The name comes first and the baud rate last, which is not the
 * order of the fields on screen.
 */
#include "gui/ruxserialport.h"

#include <QComboBox>
#include <QLineEdit>

ruxSerialPort::ruxSerialPort(QWidget* parent)
    : t_portDialog(parent, "Add Stream from Serial Port", "S") {
    const QString asDevice = "This must equal the setting of the connected device. ";
    addStreamFields(11);
    _portName = addLineEdit("Port name", 11,
                            "The serial port of the device, such as /dev/ttyS0 or /dev/ttyS1 on "
                            "Linux and COM1 or COM2 on Windows. Plug the cable in before you "
                            "start.");
    _baudRate = addComboBox(
        "Baud rate", 9,
        {"110", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
        "19200", asDevice + "A high rate is recommended.");
    _dataBits = addComboBox("Data bits", 5, {"5", "6", "7", "8"}, "8", asDevice + "It is often 8.");
    _parity = addComboBox("Parity", 9, {"NONE", "ODD", "EVEN", "SPACE"}, "NONE",
                          asDevice + "It is often NONE.");
    _stopBits = addComboBox("Stop bits", 5, {"1", "2"}, "1", asDevice + "It is often 1.");
    _flowControl = addComboBox("Flow control", 11, {"OFF", "XONXOFF", "HARDWARE"}, "OFF",
                               asDevice + "Choose OFF when in doubt.");
    arrangeFields();
}

QString ruxSerialPort::address() const {
    // Slashes turn into hyphens and a leading one is dropped, so /dev/ttyS0 with the preset
    // choices gives dev-ttyS0-8-NONE-1-OFF-19200. A name without slashes, such as COM1, passes
    // unchanged.
    QString port = _portName->text().replace('/', '-');
    if (port.startsWith('-')) {
        port.remove(0, 1);
    }
    return QStringList{port,
                       _dataBits->currentText(),
                       _parity->currentText(),
                       _stopBits->currentText(),
                       _flowControl->currentText(),
                       _baudRate->currentText()}
        .join('-');
}
