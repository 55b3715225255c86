#include "retrieval/mountpoint.h"

#include "support/portnumber.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

constexpr int kFields = 6;
/// Older files leave out the version.
constexpr int kFieldsWithoutVersion = 5;
/// The words of the sixth field, each choosing a transport.
const char* const kVersionWords[] = {"1", "2", "2s", "R", "U", "N", "UN", "S"};

const QRegularExpression kScheme("^(?:([A-Za-z][A-Za-z0-9+.-]*):)?//");

/// The URL text without its scheme, as account and the rest. By text, since QUrl would change the
/// case of a serial port's name, and drop what it finds wrong. The last "@" ends the account, which
/// may hold a "/", so that no part of a password can become host or mountpoint; an "@" of a
/// mountpoint is written "%40".
std::pair<QString, QString> splitAccount(const QString& urlText) {
    const QString text = QString(urlText).remove(kScheme);
    const int at = text.lastIndexOf('@');
    return {at < 0 ? QString() : text.left(at), text.mid(at + 1)};
}

/// The parts of a URL text, still percent-encoded.
struct t_urlParts {
    QString scheme;
    QString account;
    QString host; ///< an IPv6 address in its brackets
    QString port; ///< empty when the URL gives none, or gives an empty one
    QString path; ///< with its leading "/"
};

/// Host and port, where an IPv6 address is in brackets and holds colons of its own.
std::optional<std::pair<QString, QString>> splitAuthority(const QString& hostAndPort) {
    int colon = hostAndPort.indexOf(':');
    if (hostAndPort.startsWith('[')) {
        const int close = hostAndPort.indexOf(']');
        if (close < 0 || (close + 1 < hostAndPort.size() && hostAndPort[close + 1] != ':')) {
            return std::nullopt;
        }
        colon = close + 1 < hostAndPort.size() ? close + 1 : -1;
    }
    if (colon < 0) {
        return std::pair{hostAndPort, QString()};
    }
    return std::pair{hostAndPort.left(colon), hostAndPort.mid(colon + 1)};
}

std::optional<t_urlParts> splitUrl(const QString& text) {
    const QRegularExpressionMatch scheme = kScheme.match(text);
    if (!scheme.hasMatch()) {
        return std::nullopt;
    }
    const auto [account, rest] = splitAccount(text);
    const int slash = rest.indexOf('/');
    const auto hostAndPort = splitAuthority(slash < 0 ? rest : rest.left(slash));
    if (!hostAndPort) {
        return std::nullopt;
    }
    return t_urlParts{.scheme = scheme.captured(1),
                      .account = account,
                      .host = hostAndPort->first,
                      .port = hostAndPort->second,
                      .path = slash < 0 ? QString() : rest.mid(slash)};
}

bool needsPort(const QByteArray& ntripVersion) {
    return ntripVersion == "N" || ntripVersion == "UN" || ntripVersion == "U";
}

/// Checks the URL text and, when it can be used, sets the URL and the mountpoint; else says why.
void readUrl(t_mountPoint& stream) {
    const QString form = "the URL does not read as //[user[:password]@]host[:port]/mountpoint";
    const std::optional<t_urlParts> parts = splitUrl(stream.urlText);
    if (!parts || parts->path.contains('?') || parts->path.contains('#')) {
        stream.problem = form;
        return;
    }
    stream.mountpoint = QUrl::fromPercentEncoding(parts->path.mid(1).toUtf8());
    if (parts->host.isEmpty()) {
        stream.problem = stream.ntripVersion == "S" ? "no serial port given" : "no host given";
        return;
    }
    if (!parts->port.isEmpty()) {
        if (const std::string problem = portTextProblem(parts->port.toStdString());
            !problem.empty()) {
            stream.problem = QString::fromStdString(problem);
            return;
        }
    } else if (needsPort(stream.ntripVersion)) {
        stream.problem = "no port given";
        return;
    }
    if (stream.mountpoint.isEmpty()) {
        stream.problem = "no mountpoint given";
        return;
    }

    QUrl url;
    url.setScheme(parts->scheme);
    if (!parts->account.isEmpty()) {
        url.setUserInfo(parts->account, QUrl::TolerantMode);
    }
    const bool isIpv6 = parts->host.startsWith('[');
    url.setHost(isIpv6 ? parts->host.mid(1).chopped(1) : parts->host, QUrl::TolerantMode);
    url.setPort(parts->port.isEmpty() ? -1 : parts->port.toInt());
    url.setPath(parts->path, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        stream.problem = form;
        return;
    }
    stream.url = url;
    stream.mountpoint = url.path().mid(1);
}

} // namespace

std::optional<t_mountPoint> t_mountPoint::fromEntry(const QString& entry) {
    const QStringList tokens = entry.split(' ');
    if (tokens.size() < kFieldsWithoutVersion) {
        return std::nullopt;
    }
    t_mountPoint stream{.url = {},
                        .format = tokens[1].toUtf8(),
                        .latitude = tokens[2].toUtf8(),
                        .longitude = tokens[3].toUtf8(),
                        .nmea = tokens[4].toUtf8(),
                        .ntripVersion = tokens.value(5, "2").toUtf8(),
                        .urlText = tokens[0]};
    readUrl(stream);
    // The last "@" ends the account, so that one in a later field leaves part of the password in
    // the URL's place, which must not name the stream.
    if (entry.lastIndexOf('@') >= tokens[0].size()) {
        stream.problem = "a field after the URL holds an \"@\", as where a blank splits a password";
        stream.url.clear();
        stream.mountpoint.clear();
    }
    if (tokens.size() > kFields) {
        // Most likely a comma is missing between two entries.
        stream.problem = QString("%1 fields instead of %2").arg(tokens.size()).arg(kFields);
    }
    return stream;
}

QString t_mountPoint::problemOf(const QString& entry) {
    if (const auto stream = fromEntry(entry)) {
        return stream->problem;
    }
    const qsizetype fields = entry.split(' ').size();
    return QString("%1 field%2 instead of %3").arg(fields).arg(fields == 1 ? "" : "s").arg(kFields);
}

QString t_mountPoint::nameOf(const QString& entry) {
    // Only what follows the last "@" cannot be part of the account. Without any "@", the user may
    // have typed another character for it, and the host's place may hold the user name.
    const QString urlText = entry.section(' ', 0, 0);
    const int at = entry.lastIndexOf('@');
    if (at < 0 || at >= urlText.size()) {
        return {};
    }
    const QString text = splitAccount(urlText).second;
    const int slash = text.indexOf('/');
    // Host and mountpoint, as a stream is named.
    const auto hostAndPort = splitAuthority(slash < 0 ? text : text.left(slash));
    const QString host = hostAndPort ? hostAndPort->first : QString();
    return slash < 0 ? host : host + text.mid(slash);
}

bool t_mountPoint::hasKnownVersion() const {
    return std::ranges::any_of(kVersionWords,
                               [this](const char* word) { return ntripVersion == word; });
}

QString t_mountPoint::knownVersions() {
    QStringList words;
    for (const char* word : kVersionWords) {
        words << word;
    }
    return words.join(", ");
}

QString t_mountPoint::account() const {
    return splitAccount(urlText).first;
}

QString t_mountPoint::resource() const {
    return splitAccount(urlText).second;
}

QString t_mountPoint::host() const {
    const QString text = resource();
    const int slash = text.indexOf('/');
    const auto hostAndPort = splitAuthority(slash < 0 ? text : text.left(slash));
    return hostAndPort ? QUrl::fromPercentEncoding(hostAndPort->first.toUtf8()) : QString();
}
