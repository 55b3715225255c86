#pragma once

#include "support/broadcastport.h"

#include <QList>
#include <QObject>

#include <map>
#include <optional>

/// Gathers the correction lines of all streams into epochs, and serves them on the correction
/// port. Used on the main thread only.
///
/// No timer runs: a second is released when a line arrives that is at least "corrTime" later.
class t_corrBuffer : public QObject {
    Q_OBJECT

public:
    /// The port reports what goes wrong with it there.
    explicit t_corrBuffer(t_portReport portReport)
        : _port("correction port", std::move(portReport)) {}

    /// False when the port cannot be opened, which it reports.
    bool listen(int port) { return _port.listen(port); }
    void closePort() { _port.close(); }

    /// Files a line under its second, counted from GPS week 0. If that second has been released
    /// already, the line is dropped and the result is its age in seconds.
    std::optional<long> add(const QString& line, long coTime);

signals:
    /// The lines of one second, the latest first.
    void newCorrections(const QList<QString>& lines);

private:
    void releaseUpTo(long lastSecond);
    void dumpCorrs(const QList<QString>& lines);

    std::map<long, QList<QString>> _corrs;
    std::optional<long> _lastDumpCoSec;
    t_broadcastPort _port;
};
