#pragma once

#include "retrieval/ruxnetquery.h"

#include <QSerialPort>

#include <utility>

/// A serial port, named with its line settings in the URL's host part.
///
/// Silence leaves it `running`, so that the port stays open and loses nothing.
class ruxNetQueryS : public ruxNetQuery {
public:
    /// `writtenHost` is the URL's host as the user wrote it, if known.
    ruxNetQueryS(const t_stopSignal& stop, QString writtenHost)
        : ruxNetQuery(stop), _writtenHost(std::move(writtenHost)) {}

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override;

    QString _writtenHost;
    std::unique_ptr<QSerialPort> _port;
    QByteArray _portName;
    QByteArray _unread;
};
