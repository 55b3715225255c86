#pragma once

#include "retrieval/ruxnetquery.h"
#include "retrieval/tcpconnection.h"

/// A plain TCP server: all that it sends is the stream.
class ruxNetQueryV0 : public ruxNetQuery {
public:
    explicit ruxNetQueryV0(const t_stopSignal& stop) : ruxNetQuery(stop) {}

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override { _connection.close(); }

    t_tcpConnection _connection{eventWait()};
};
