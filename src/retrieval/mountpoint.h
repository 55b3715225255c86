#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

/// One stream of the setting "mountPoints": six tokens joined by single blanks.
struct t_mountPoint {
    QUrl url;                ///< with user name and password, so never to be logged
    QByteArray format;       ///< chooses the decoder
    QByteArray latitude;     ///< [deg], as entered
    QByteArray longitude;    ///< [deg], as entered
    QByteArray nmea;         ///< "yes" when the broadcaster wants the client's position
    QByteArray ntripVersion; ///< chooses the transport
    QString urlText = {};    ///< as entered, even if it is no valid URL

    /// Nothing for fewer than five tokens; without the sixth the version is "2".
    static std::optional<t_mountPoint> fromEntry(const QString& entry);

    /// The two halves of the URL text, without scheme and "@", and still percent-encoded.
    QString account() const;
    QString resource() const;
    /// The port as the URL text gives it, even when QUrl refuses it; empty when it gives none.
    QString portText() const;

    /// The station id: the URL's path without its leading "/".
    QByteArray staID() const { return url.path().mid(1).toUtf8(); }
};
