#include "retrieval/mountpoint.h"

#include <QStringList>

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
                        .ntripVersion = tokens.value(5, "2").toUtf8()};
}
