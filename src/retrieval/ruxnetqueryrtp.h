#pragma once

#include "retrieval/casterreply.h"
#include "retrieval/ruxnetquery.h"
#include "retrieval/tcpconnection.h"
#include "retrieval/udpport.h"

/// NTRIP version 2 over RTSP and RTP: a TCP connection controls a stream of datagrams.
class ruxNetQueryRtp : public ruxNetQuery {
public:
    explicit ruxNetQueryRtp(const t_stopSignal& stop) : ruxNetQuery(stop) {}
    ~ruxNetQueryRtp() override;

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() final;

    bool setUp(const QByteArray& gga);
    bool play();
    void keepAlive();
    QByteArray nextRequest(const QByteArray& method, const QByteArray& lines);
    QByteArray nextSessionRequest(const QByteArray& method);
    t_replyHead exchange(const QByteArray& request);
    void keepRefusal(const t_replyHead& reply);

    t_tcpConnection _control{eventWait()};
    t_udpPort _data{eventWait()};
    QHostAddress _sender; ///< null behind a proxy, where the broadcaster's address is not known
    QByteArray _session;
    QByteArray _refusal; ///< ": " and why the broadcaster did not go on, where it said so or closed
    int _cseq = 0;
    t_deadline _nextKeepAlive{{}};
};
