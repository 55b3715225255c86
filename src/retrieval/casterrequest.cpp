#include "retrieval/casterrequest.h"

QByteArray requestPath(const QUrl& url) {
    return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
}

QByteArray absoluteUrl(QUrl url, const QString& scheme) {
    url.setScheme(scheme);
    return url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QByteArray hostLine(const QUrl& url) {
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    const bool isIPv6 = host.contains(':');
    return "Host: " + (isIPv6 ? '[' + host + ']' : host) + "\r\n";
}

QByteArray authorizationLine(const QUrl& url) {
    // From the encoded form, so that bytes which are no UTF-8 stay what they are.
    const auto decoded = [](const QString& text) {
        return QByteArray::fromPercentEncoding(text.toLatin1());
    };
    const QByteArray user = decoded(url.userName(QUrl::FullyEncoded));
    const QByteArray password = decoded(url.password(QUrl::FullyEncoded));
    if (user.isEmpty() && password.isEmpty()) {
        return {};
    }
    return "Authorization: Basic " + (user + ':' + password).toBase64() + "\r\n";
}

QByteArray ggaLine(const QByteArray& gga) {
    return gga.isEmpty() ? QByteArray() : "Ntrip-GGA: " + gga + "\r\n";
}
