#pragma once

#include "retrieval/casterreply.h"
#include "retrieval/ruxnetquery.h"
#include "retrieval/tcpconnection.h"

/// NTRIP version 1, directly or through an HTTP proxy.
class ruxNetQueryV1 : public ruxNetQuery {
public:
    explicit ruxNetQueryV1(const t_stopSignal& stop) : ruxNetQuery(stop) {}

    /// The whole reply as it was sent, status line and header included, or what came before a
    /// silence of 10 s. A status other than 200 fails, and is reported with the host and port.
    QByteArray waitForRequestResult(const QUrl& url) override;

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override;

    bool sendRequest(const QByteArray& gga);
    bool receive(const t_deadline& deadline);

    t_tcpConnection _connection{eventWait()};
    t_ntrip1Reply _reply;
    QByteArray _unread;
};
