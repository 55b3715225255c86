#pragma once

#include "gui/portdialog.h"

/// Adds a stream that is read from a TCP port of a remote host.
class ruxIpPort : public t_portDialog {
    Q_OBJECT

public:
    explicit ruxIpPort(QWidget* parent);

private:
    QString address() const override;

    QLineEdit* _host;
    QLineEdit* _port;
};
