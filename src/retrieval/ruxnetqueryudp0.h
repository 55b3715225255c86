#pragma once

#include "retrieval/ruxnetquery.h"
#include "retrieval/udpport.h"

/// A local UDP port: every datagram, from whomever, is part of the stream.
///
/// Silence leaves it `running`, so that the port stays bound and loses nothing.
class ruxNetQueryUdp0 : public ruxNetQuery {
public:
    explicit ruxNetQueryUdp0(const t_stopSignal& stop) : ruxNetQuery(stop) {}

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override { _port.close(); }

    t_udpPort _port{eventWait()};
};
