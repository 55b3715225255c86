#pragma once

#include <QByteArray>
#include <QUrl>

#include <memory>

class t_stopSignal;
struct t_obs;

/// Writes the observations of one stream into RINEX files, one for each period.
///
/// It is used by its stream's thread alone.
class ruxRinex {
public:
    /// The texts are those of the stream's mountpoint entry. `stop`, which may be null and must
    /// outlive the last putObs(), ends the wait for a skeleton. Opens no file yet.
    ruxRinex(const QByteArray& staID, const QUrl& mountPoint, const QByteArray& latitude,
             const QByteArray& longitude, const QByteArray& nmea, const QByteArray& ntripVersion,
             const t_stopSignal* stop = nullptr);
    /// Writes the epochs still held and closes the file.
    ~ruxRinex();

    /// Takes every accepted observation, on the sampling grid or not, and writes the epochs that it
    /// completes. `format` is the stream's format text, for a comment in the header.
    void putObs(const t_obs& obs, const QByteArray& format);

    /// While the flag is set, the next file that exists already is continued; that clears the flag.
    void setReconnectFlag(bool flag);
};
