#pragma once

#include "retrieval/latencystatistics.h"
#include "retrieval/streamhealth.h"

#include <QMap>
#include <QObject>

#include <span>

struct t_obs;

/// The monitor of one live stream: reports its outages and corrupted data to the log and to the
/// advisory script, and measures its latency. It is used by the stream's thread alone.
class latencyChecker : public QObject {
    Q_OBJECT

public:
    explicit latencyChecker(const QByteArray& staID);

    /// After every failed start and every empty read.
    void checkReconnect();
    /// These three after every block. `decoded` says whether the decoder made anything of it.
    void checkOutage(bool decoded);
    void checkObsLatency(std::span<const t_obs> obsList);
    /// Takes GPS seconds of week, or a negative number when no correction epoch was completed.
    void checkCorrLatency(int corrGPSEpochTime);

    /// Of the latest epoch [s].
    double currentLatency() const { return _statistics.latest(); }

signals:
    /// Already connected to the application's log.
    void newMessage(const QByteArray& msg, bool showOnScreen);

private:
    void advise(t_streamHealth::e_trouble trouble, t_streamHealth::e_change change,
                t_streamHealth::t_time when);
    void countEpoch(int secOfWeek, double latencySec);

    const QByteArray _stationId;
    const QString _scriptPath;
    const bool _logsLatency;
    t_streamHealth _health;
    QMap<t_streamHealth::e_trouble, QString> _beginTexts;
    t_latencyStatistics _statistics;
};
