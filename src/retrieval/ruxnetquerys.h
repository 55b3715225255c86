#pragma once

#include "retrieval/ruxnetquery.h"

#include <QSerialPort>

/// A serial port, named with its line settings in the URL's host part.
///
/// Silence leaves it `running`, so that the port stays open and loses nothing.
class ruxNetQueryS : public ruxNetQuery {
public:
    explicit ruxNetQueryS(const t_stopSignal& stop) : ruxNetQuery(stop) {}

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override;

    std::unique_ptr<QSerialPort> _port;
    QByteArray _portName;
    QByteArray _unread;
};
