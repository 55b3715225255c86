#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

/// One stream of the setting "mountPoints": six tokens joined by single blanks. Its URL reads as
/// [scheme:]//[user[:password]@]host[:port]/mountpoint; for a serial stream the host names the
/// line.
struct t_mountPoint {
    QUrl url;                ///< as checked, with user name and password, so never to be logged
    QByteArray format;       ///< chooses the decoder
    QByteArray latitude;     ///< [deg], as entered
    QByteArray longitude;    ///< [deg], as entered
    QByteArray nmea;         ///< "yes" when the broadcaster wants the client's position
    QByteArray ntripVersion; ///< chooses the transport
    QString urlText = {};    ///< as entered, even if it is no valid URL
    QString mountpoint = {}; ///< the URL's path without its leading "/", decoded
    /// Why the entry cannot be a stream, without user or password; empty when it can. The URL is
    /// then empty or incomplete, and nothing may connect to it.
    QString problem = {};

    /// Nothing for fewer than five tokens; without the sixth the version is "2", as older files
    /// have it. More than six tokens are a problem.
    static std::optional<t_mountPoint> fromEntry(const QString& entry);
    /// Why an entry cannot be a stream, whatever its text; empty when it can.
    static QString problemOf(const QString& entry);
    /// The entry's host and mountpoint as written, to name it in a report beside its place in the
    /// list; empty unless an "@" ends the account, since without one they may be user name and
    /// password, as when a "/" was typed for the "@".
    static QString nameOf(const QString& entry);

    /// Whether the sixth field is one of the words that choose a transport. Any other runs as
    /// NTRIP version 1, as older files rely on.
    bool hasKnownVersion() const;
    /// Those words, for a report: "1, 2, 2s, ...".
    static QString knownVersions();

    /// The two halves of the URL text, without scheme and "@", and still percent-encoded.
    QString account() const;
    QString resource() const;
    /// The host as written and decoded, which the URL has in lower case; empty when the text has
    /// none. It names a serial port.
    QString host() const;

    /// The station id: the URL's path without its leading "/", decoded, as fromEntry() reads it
    /// even for an entry with a problem; else that of the URL, so that a stream made without an
    /// entry has one too.
    QByteArray staID() const {
        return (mountpoint.isEmpty() ? url.path().mid(1) : mountpoint).toUtf8();
    }
};
