#pragma once

#include "retrieval/ruxnetquery.h"
#include "retrieval/udpport.h"

/// NTRIP version 2 over UDP: request, reply and stream all travel as datagrams.
class ruxNetQueryUdp : public ruxNetQuery {
public:
    explicit ruxNetQueryUdp(const t_stopSignal& stop) : ruxNetQuery(stop) {}

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override { _port.close(); }

    void send(const QByteArray& datagram);
    QByteArray receivePayload(const QByteArray& timeoutText);

    t_udpPort _port{eventWait()};
    QHostAddress _address;
    std::uint32_t _session = 0; ///< kept for the next request
    t_deadline _nextKeepAlive{{}};
};
