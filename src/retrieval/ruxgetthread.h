#pragma once

#include "app/ruxtime.h"
#include "retrieval/mountpoint.h"
#include "support/stopsignal.h"

#include <QThread>

#include <map>
#include <memory>
#include <vector>

class ruxNetQuery;
class ruxRawFile;
class t_serialPassThrough;
class t_station;
struct t_obs;

/// The worker of one stream: connects, reads blocks, hands them to the station's decoder, and
/// connects again when the stream fails. A second form replays a raw stream file of many stations.
class ruxGetThread : public QThread {
    Q_OBJECT

public:
    /// `staID` names the stream in all it writes and says; empty for the mountpoint.
    explicit ruxGetThread(t_mountPoint mountPoint, QByteArray staID = {});
    explicit ruxGetThread(std::unique_ptr<ruxRawFile> rawFile);
    /// Stops the thread, waits for it, and writes and closes the stream's files.
    ~ruxGetThread() override;

    /// The body of the thread. A replay calls it directly.
    void run() override;
    /// Asks the thread to end, which it does within two seconds. Hides QThread's forceful one.
    void terminate() { _stop.request(); }

    QByteArray staID() const { return _staID; }
    /// False for a stream whose format is unknown, which ends at once.
    bool canRun() const { return _station || _replayFile; }
    QUrl mountPoint() const { return _mountPoint.url; }
    QByteArray latitude() const { return _mountPoint.latitude; }
    QByteArray longitude() const { return _mountPoint.longitude; }

signals:
    void newBytes(const QByteArray& staID, double nbyte);
    void newLatency(const QByteArray& staID, double clate);
    /// The accepted observations of one block.
    void newObs(const QByteArray& staID, const std::vector<t_obs>& obs);
    void newAntCrd(const QByteArray& staID, double xx, double yy, double zz, double hh,
                   const QByteArray& antType);
    void newMessage(const QByteArray& msg, bool showOnScreen);
    void getThreadFinished(const QByteArray& staID);
    void newPosition(const ruxTime& time, double x, double y, double z);
    void newNMEAstr(const QByteArray& str);

private:
    void runLive();
    bool tryReconnect();
    QByteArray positionForConnection();
    void readBlock();
    void relayPosition();
    void runReplay();
    t_station* replayStation();
    void reportMissingStreams();
    std::unique_ptr<t_station> makeStation(const t_mountPoint& mountPoint);

    const t_mountPoint _mountPoint;
    QByteArray _staID; ///< in a replay, of the block read last
    t_stopSignal _stop;

    std::unique_ptr<t_station> _station;            ///< null when the stream cannot start
    std::unique_ptr<ruxNetQuery> _transport;        ///< lives in the stream's thread
    std::unique_ptr<t_serialPassThrough> _receiver; ///< likewise; null for all streams but one
    std::chrono::seconds _reconnectDelay{0};
    bool _recordRaw = false;

    std::unique_ptr<ruxRawFile> _replayFile;
    std::map<QByteArray, std::unique_ptr<t_station>> _replayStations;
};
