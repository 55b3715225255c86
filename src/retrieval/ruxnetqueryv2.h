#pragma once

#include "retrieval/casterreply.h"
#include "retrieval/ruxnetquery.h"
#include "retrieval/tcpconnection.h"

class QSslError;
class QSslSocket;

/// NTRIP version 2 over HTTP or HTTPS, directly or through an HTTP proxy.
///
/// It speaks HTTP itself: Qt's client would add a thread to every stream, and hides a refusal
/// until the first read.
class ruxNetQueryV2 : public ruxNetQuery {
public:
    /// `secure` chooses HTTPS for a URL without scheme.
    ruxNetQueryV2(bool secure, const t_stopSignal& stop);

    /// The body of the reply.
    QByteArray waitForRequestResult(const QUrl& url) override;

private:
    void open(const QByteArray& gga) override;
    QByteArray read() override;
    void release() override;

    bool request(const QByteArray& gga);
    bool sendRequest(const QByteArray& gga);
    bool connectWithTls(const std::optional<t_endpoint>& proxy, const t_deadline& deadline);
    std::unique_ptr<QSslSocket> makeTlsSocket();
    void handleSslErrors(QSslSocket& socket, const QList<QSslError>& errors);
    QByteArray readBody(const t_deadline& deadline);
    void endBody();

    const bool _secure;
    const bool _ignoreErrors;
    t_tcpConnection _connection{eventWait()};
    t_replyHead _head;
    t_httpBody _body;
    QByteArray _unread;
    bool _refusedByTls = false; ///< the handshake failed on errors that have been reported
};
