#pragma once

#include "gui/portdialog.h"

/// Adds a stream that is read from a serial port.
class ruxSerialPort : public t_portDialog {
    Q_OBJECT

public:
    explicit ruxSerialPort(QWidget* parent);

private:
    QString address() const override;

    QLineEdit* _portName;
    QComboBox* _baudRate;
    QComboBox* _dataBits;
    QComboBox* _parity;
    QComboBox* _stopBits;
    QComboBox* _flowControl;
};
