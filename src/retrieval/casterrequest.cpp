/*
 * Builds the pieces of a caster request from a URL: the request target and the header lines for
 * host, account and position. The account passes through loginOf() and basicCredentials() both for
 * the header line and for accountParts(), so the Base64 text listed there as secret is the very
 * one that is sent. No state is kept.
 */
#include "retrieval/casterrequest.h"

QByteArray requestPath(const QUrl& url) {
    return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
}

QByteArray absoluteUrl(QUrl url, const QString& scheme) {
    url.setScheme(scheme);
    return url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

namespace {

QByteArray hostText(const QUrl& url) {
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // Host names hold no colon and the port is not part of url.host(), so a colon marks an IPv6
    // address. Its brackets keep the port apart, as in "[::1]:2101".
    const bool isIPv6 = host.contains(':');
    return isIPv6 ? '[' + host + ']' : host;
}

struct t_login {
    QByteArray user;
    QByteArray password;
};

t_login loginOf(const QUrl& url) {
    // From the encoded form, so that bytes which are no UTF-8 stay what they are.
    const auto decoded = [](const QString& text) {
        return QByteArray::fromPercentEncoding(text.toLatin1());
    };
    return {decoded(url.userName(QUrl::FullyEncoded)), decoded(url.password(QUrl::FullyEncoded))};
}

QByteArray basicCredentials(const t_login& login) {
    // The colon stays even when one half is empty: user "ann" without a password is encoded as
    // "ann:".
    return (login.user + ':' + login.password).toBase64();
}

} // namespace

QByteArray hostLine(const QUrl& url) {
    return "Host: " + hostText(url) + "\r\n";
}

QByteArray hostLine(const QUrl& url, int defaultPort) {
    const int port = url.port(defaultPort);
    const QByteArray portText = port == defaultPort ? QByteArray() : ':' + QByteArray::number(port);
    return "Host: " + hostText(url) + portText + "\r\n";
}

QByteArray authorizationLine(const QUrl& url) {
    const t_login login = loginOf(url);
    if (login.user.isEmpty() && login.password.isEmpty()) {
        return {};
    }
    return "Authorization: Basic " + basicCredentials(login) + "\r\n";
}

t_secrets accountParts(const QUrl& url) {
    const t_login login = loginOf(url);
    if (login.user.isEmpty() && login.password.isEmpty()) {
        return {};
    }
    return {login.user.toStdString(), login.password.toStdString(),
            basicCredentials(login).toStdString()};
}

QByteArray ggaLine(const QByteArray& gga) {
    return gga.isEmpty() ? QByteArray() : "Ntrip-GGA: " + gga + "\r\n";
}
