#pragma once

#include "gui/portdialog.h"

/// Adds a stream that arrives at a local UDP port.
class ruxUdpPort : public t_portDialog {
    Q_OBJECT

public:
    explicit ruxUdpPort(QWidget* parent);

private:
    QString address() const override;

    QLineEdit* _port;
};
