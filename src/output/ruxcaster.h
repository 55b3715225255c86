#pragma once

#include "support/clock.h"
#include "support/reportpace.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class ruxGetThread;
class t_broadcastPort;
class t_feedEngine;
struct t_mountPoint;
struct t_streamList;
struct t_obs;

/// The stream manager: keeps one thread running for each entry of "mountPoints", and passes what
/// they deliver to the feed engine and the NMEA port. It lives on the main thread.
class ruxCaster : public QObject {
    Q_OBJECT

public:
    /// The file and the port of the synchronized feed; empty and 0 for none.
    ruxCaster(const QString& outFileName, int port);
    /// Ends all streams, and writes the epochs still held.
    ~ruxCaster() override;

    /// Starts the streams that are listed and ends the others. From then on the configuration file
    /// is read again, and applied, as "onTheFlyInterval" says.
    void readMountPoints();
    /// Takes over a stream, which the caller then starts, or runs itself as a replay does.
    ruxGetThread& addGetThread(std::unique_ptr<ruxGetThread> thread);
    int numStations() const { return static_cast<int>(_threads.size()); }
    /// Of those, the streams that can run.
    int numRunnable() const;

public slots:
    void newObs(const QByteArray& staID, const std::vector<t_obs>& obs);
    void slotNewNMEAstr(const QByteArray& str);

signals:
    /// A thread lives until the next such signal or until it ends by itself.
    void mountPointsRead(const QList<ruxGetThread*>& threads);
    /// The last stream has ended by itself. Delete the manager later, not in a slot of this signal.
    void getThreadsFinished();
    void newMessage(const QByteArray& msg, bool showOnScreen);

private:
    using t_threads = std::vector<std::unique_ptr<ruxGetThread>>;

    std::unique_ptr<t_broadcastPort> openPort(int number, const char* name, const char* greeting);
    void readFeedSettings();
    /// As readMountPoints(). After a reread that did not take the file, the settings in use stay,
    /// which the reread has said: no new reading of the file is announced.
    void applyMountPoints(bool fileTaken);
    void reportRefused(int index, const QString& entry);
    static void checkNames(const t_streamList& list, std::vector<QString>& findings);
    void sayOnce(std::vector<QString> findings);
    void slotGetThreadFinished(const ruxGetThread* thread);
    void scheduleReread();
    void slotReadMountPoints();
    static void endThreads(t_threads threads);
    void reportLateEpochs(const QByteArray& staID, const t_obs* late);

    std::unique_ptr<t_feedEngine> _feed;
    std::unique_ptr<t_broadcastPort> _nmeaPort;
    t_threads _threads;
    std::set<QString> _refused; ///< the entries that could not start when the list was read last
    std::set<QString> _said;    ///< what else was found wrong then
    t_pacedReports<QByteArray> _lateEpochs{": Old epoch(s) thrown away", "epoch"};

    std::chrono::seconds _confInterval{0};
    std::optional<t_deadline> _nextReread;
    QTimer _rereadTimer;
};
