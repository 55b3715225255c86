/*
 * Speaks HTTP/1.1 over a TCP or TLS connection, to fetch a whole body or to run a stream. Both
 * start with request(), which sends the GET, reads the head into _head and sets up _body as the
 * decoder for what follows. From then on readBody() moves blocks from the connection through the
 * decoder into _unread, and endBody() turns the end of the data into a success, a timeout or a
 * failure. A handshake that fails on certificate errors reaches request() through _refusedByTls,
 * because those errors have already been reported.
 */
#include "retrieval/ruxnetqueryv2.h"

#include "app/ruxsettings.h"
#include "retrieval/casterrequest.h"
#include "retrieval/ruxsslconfig.h"
#include "support/qtbytes.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QSslSocket>

namespace {

constexpr std::chrono::seconds kTimeout(20);
constexpr int kProxyAuthenticationRequired = 407;
constexpr char kProxyWantsLogin[] = "slotProxyAuthenticationRequired";

/// Who signed the certificate, as far as it says.
QByteArray issuerOf(const QSslCertificate& certificate) {
    QStringList names;
    for (const auto field : {QSslCertificate::Organization, QSslCertificate::OrganizationalUnitName,
                             QSslCertificate::CommonName}) {
        names += certificate.issuerInfo(field);
    }
    // Blank entries would leave stray separators: "Org", "" and "CA" give "Org, CA" and not "Org,
    // , CA".
    names.removeAll({});
    return toByteArray(escapedText(names.join(", ").toStdString()));
}

} // namespace

ruxNetQueryV2::ruxNetQueryV2(bool secure, const t_stopSignal& stop)
    : ruxNetQuery(stop), _secure(secure), _ignoreErrors(ruxSettings().isTicked("ignoreSslErrors")) {
    if (secure && !QSslSocket::supportsSsl()) {
        emit newMessage("No SSL support, install OpenSSL run-time libraries", true);
    }
}

QByteArray ruxNetQueryV2::waitForRequestResult(const QUrl& url) {
    begin(url);
    if (!request({})) {
        return {};
    }
    // This limit counts only while the body is unfinished, so one whose last block arrives a
    // little late is still returned.
    const t_deadline end(kDownloadTime);
    QByteArray body;
    // readBody() returns nothing only after endBody() has recorded how the request ended, so the
    // loop does not spin on empty blocks.
    while (status() == running) {
        body += readBody(t_deadline(kTimeout));
        if (body.size() > kMaxDownloadBytes) {
            fail(aboutDownload("Reply too long"));
        } else if (status() == running && end.expired()) {
            fail(aboutDownload(tooSlow(body.size())));
        }
    }
    // A body that was cut off by a failure is dropped whole, so the caller gets no partial one.
    return status() == finished ? body : QByteArray();
}

void ruxNetQueryV2::open(const QByteArray& gga) {
    // Status 200 is not enough for a stream: a source table can come with it too, and would be
    // read as data.
    if (request(gga) && _head.announcesSourceTable()) {
        fail(aboutStream("Wrong caster response: " +
                         shownRefusal({.reply = _head.statusLine(), .sentTable = true})));
    }
}

QByteArray ruxNetQueryV2::read() {
    return readBody(t_deadline(kTimeout));
}

void ruxNetQueryV2::release() {
    _connection.close();
    // _body is left as it is, because a successful request() replaces it.
    _head = {};
    _unread.clear();
}

/// True when the server has answered with status 200, so that the body may be read.
bool ruxNetQueryV2::request(const QByteArray& gga) {
    const QByteArray rest =
        sendRequest(gga) ? _connection.readHead(_head, t_deadline(kTimeout)) : QByteArray();
    const bool isHttp = _head.protocol().starts_with("HTTP/");
    // The head must also have ended, since one that was cut off may lack the lines that say how
    // the body is coded.
    if (isHttp && _head.statusCode() == kHttpOk && _head.hasEnded()) {
        _body = t_httpBody(_head);
        // The bytes that arrived behind the head are the start of the body, and must pass the
        // decoder before any later block.
        _unread = toByteArray(_body.feed(asText(rest)));
        return true;
    }
    if (_head.statusCode() == kProxyAuthenticationRequired) {
        emit newMessage(kProxyWantsLogin, true);
    }
    // This comes before the test for an empty status line, which a failed handshake leaves as well
    // and which would report the connection a second time.
    if (_refusedByTls) {
        fail(); // its errors are the reason, and no reply came
        return false;
    }
    if (_head.isTooLong()) {
        fail(aboutStream("Reply header too long"));
        return false;
    }
    if (_head.statusLine().empty()) { // the connection failed, or the server is silent
        fail(aboutStream(_connection.isConnected() ? "Response timeout" : _connection.errorText()));
        return false;
    }
    fail(aboutStream("NetQueryV2: server replied: " +
                     shownRefusal({.reply = _head.statusLine(),
                                   .closed = !_head.hasEnded() && !_connection.isConnected()})));
    return false;
}

bool ruxNetQueryV2::sendRequest(const QByteArray& gga) {
    const QUrl& url = requestUrl();
    const std::optional<t_endpoint> proxy = configuredProxy();
    // A scheme in the URL overrides the constructor's choice: with _secure set, an "http" URL
    // still goes out without TLS.
    const bool usesTls = url.scheme().isEmpty() ? _secure : url.scheme() == "https";
    // Connecting, the handshake and the writing share this one deadline.
    const t_deadline deadline(kTimeout);
    // A refusal left over from an earlier request would otherwise hide the reason of a new
    // failure.
    _refusedByTls = false;
    const bool connected =
        usesTls ? connectWithTls(proxy, deadline)
                : _connection.open(proxy.value_or(t_endpoint{url.host(), url.port(kHttpPort)}),
                                   deadline);

    // TLS passes a proxy in a tunnel, at whose end the broadcaster itself is asked.
    const QByteArray target = proxy && !usesTls ? absoluteUrl(url, "http") : requestPath(url);
    const QByteArray login = url.userName().isEmpty() ? QByteArray() : authorizationLine(url);
    const int defaultPort = usesTls ? kHttpsPort : kHttpPort;
    // HTTP/1.1 keeps connections open by default, so the request asks for a close, which also
    // marks the end of a body without a stated length.
    return connected &&
           _connection.write("GET " + target + " HTTP/1.1\r\n" + hostLine(url, defaultPort) +
                                 kNtripVersionLine + kUserAgentLine + login + ggaLine(gga) +
                                 "Connection: close\r\n\r\n",
                             deadline);
}

bool ruxNetQueryV2::connectWithTls(const std::optional<t_endpoint>& proxy,
                                   const t_deadline& deadline) {
    const QString host = requestUrl().host();
    QSslSocket* socket = nullptr;
    const auto dial = [&](const QHostAddress& address) {
        auto owner = makeTlsSocket();
        // Ownership leaves with the return value; this pointer only lets the code below watch the
        // handshake.
        socket = owner.get();
        socket->setProxy(
            proxy ? QNetworkProxy(QNetworkProxy::HttpProxy, address.toString(), proxy->port)
                  : QNetworkProxy(QNetworkProxy::NoProxy));
        // The last argument is the name that the certificate must match, as the address in the
        // first would not do. Through a proxy the name itself is passed on, and the address is
        // that of the proxy.
        socket->connectToHostEncrypted(proxy ? host : address.toString(),
                                       requestUrl().port(kHttpsPort), host);
        return owner;
    };
    if (!_connection.open(proxy.value_or(t_endpoint{host, requestUrl().port(kHttpsPort)}), dial,
                          deadline)) {
        return false;
    }
    // An open connection may still be in its handshake, so this waits until it is encrypted, lost
    // or out of time.
    eventWait().until(deadline,
                      [&] { return socket->isEncrypted() || !_connection.isConnected(); });
    // Errors that were ignored may be listed although the handshake succeeded, so they count only
    // when it did not.
    _refusedByTls = !socket->isEncrypted() && !socket->sslHandshakeErrors().isEmpty();
    return socket->isEncrypted();
}

std::unique_ptr<QSslSocket> ruxNetQueryV2::makeTlsSocket() {
    auto owner = std::make_unique<QSslSocket>();
    QSslSocket& socket = *owner;
    socket.setSslConfiguration(ruxSslConfig());
    connect(&socket, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this,
            [this, &socket](const QList<QSslError>& errors) { handleSslErrors(socket, errors); });
    connect(&socket, &QSslSocket::proxyAuthenticationRequired, this,
            [this] { emit newMessage(kProxyWantsLogin, true); });
    return owner;
}

void ruxNetQueryV2::handleSslErrors(QSslSocket& socket, const QList<QSslError>& errors) {
    QByteArray text = "SSL Error: the certificate of " + requestUrl().host().toUtf8();
    if (const QSslCertificate certificate = socket.peerCertificate(); !certificate.isNull()) {
        text += " issued by " + issuerOf(certificate);
    }
    QStringList reasons;
    for (const QSslError& error : errors) {
        reasons += error.errorString();
    }
    text += " cannot be verified: " + reasons.join("; ").toUtf8();
    emit newMessage(aboutStream(text + (_ignoreErrors ? ", ignored" : "")), true);
    // Qt gives up the handshake after this handler unless it is told here to go on, so the call
    // cannot be put off.
    if (_ignoreErrors) {
        socket.ignoreSslErrors();
    }
}

/// The next bytes of the body. When there are none, the request has ended.
QByteArray ruxNetQueryV2::readBody(const t_deadline& deadline) {
    // A block can decode to nothing, such as one with only part of a chunk's length, so reading
    // goes on until there are bytes or an end.
    while (_unread.isEmpty()) {
        // Once the body is complete, another read could only wait out the deadline on a connection
        // that the server keeps open.
        const bool expectsMore = !_body.isComplete() && !_body.isBroken();
        const QByteArray block = expectsMore ? _connection.read(deadline) : QByteArray();
        if (block.isEmpty()) {
            endBody();
            break;
        }
        _unread = toByteArray(_body.feed(asText(block)));
    }
    return std::exchange(_unread, {});
}

void ruxNetQueryV2::endBody() {
    // A close is a regular end only for a body that has no other end mark. When a counted or
    // chunked body is still incomplete, the same close falls through to the failure at the bottom.
    if (_body.isComplete() || (_body.endsWithConnection() && !_connection.isConnected())) {
        stop();
    } else if (_body.isBroken()) {
        fail(aboutStream("Wrong caster response: broken chunked transfer coding"));
    } else if (_connection.isConnected()) {
        timeOut(aboutStream("Read timeout"));
    } else {
        fail(aboutStream(_connection.errorText()));
    }
}
