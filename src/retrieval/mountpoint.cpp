#include "retrieval/mountpoint.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {

/// By text, since QUrl would change the case of a serial port's name, and drop what it finds wrong.
std::pair<QString, QString> split(const t_mountPoint& stream) {
    static const QRegularExpression kScheme("^([A-Za-z]+:)?//");
    const QString text = QString(stream.urlText).remove(kScheme);
    // In an invalid URL the first "/" may be part of a password.
    const int at = text.lastIndexOf('@', stream.url.isValid() ? text.indexOf('/') : -1);
    return {at < 0 ? QString() : text.left(at), text.mid(at + 1)};
}

} // namespace

std::optional<t_mountPoint> t_mountPoint::fromEntry(const QString& entry) {
    const QStringList tokens = entry.split(' ');
    if (tokens.size() < 5) {
        return std::nullopt;
    }
    return t_mountPoint{.url = QUrl(tokens[0]),
                        .format = tokens[1].toUtf8(),
                        .latitude = tokens[2].toUtf8(),
                        .longitude = tokens[3].toUtf8(),
                        .nmea = tokens[4].toUtf8(),
                        .ntripVersion = tokens.value(5, "2").toUtf8(),
                        .urlText = tokens[0]};
}

QString t_mountPoint::account() const {
    return split(*this).first;
}

QString t_mountPoint::resource() const {
    return split(*this).second;
}

QString t_mountPoint::portText() const {
    const QString authority = resource().section('/', 0, 0);
    // An IPv6 address is in brackets and holds colons of its own.
    const int colon = authority.lastIndexOf(':');
    return colon > authority.lastIndexOf(']') ? authority.mid(colon + 1) : QString();
}
