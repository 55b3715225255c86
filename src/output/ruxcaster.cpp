/*
 * Keeps the running streams in step with the configured list and passes on what they deliver.
 * applyMountPoints() compares the list with _threads, ends what is no longer listed, starts what
 * is new and arms the timer that leads back to it. Observations go through newObs() to the feed
 * engine, NMEA strings to the NMEA port. A stream that ends by itself leaves through
 * slotGetThreadFinished(), which announces when none is left.
 */
#include "output/ruxcaster.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/observation.h"
#include "output/feedengine.h"
#include "output/rereadschedule.h"
#include "retrieval/ruxgetthread.h"
#include "retrieval/streamkeys.h"
#include "retrieval/streamlist.h"
#include "support/broadcastport.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"
#include "upload/cmbentry.h"

#include <QPointer>

#include <algorithm>
#include <set>

ruxCaster::ruxCaster(const QString& outFileName, int port) {
    // Needed before a signal with this argument can be queued from a stream's thread to this one.
    qRegisterMetaType<std::vector<t_obs>>("std::vector<t_obs>");
    connect(this, &ruxCaster::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);

    const ruxSettings settings;
    auto syncPort = openPort(port, "sync port", "New client connection on sync port");
    auto usyncPort =
        openPort(settings.integer("outUPort"), "usync port", "New client connection on usync port");
    _nmeaPort = openPort(settings.integer("nmeaPort"), "NMEA port", "New PPP client on port");
    _feed = std::make_unique<t_feedEngine>(outFileName, std::move(syncPort), std::move(usyncPort));
    readFeedSettings();

    // Single shot, since each timeout either arms the timer for the rest of the wait or applies
    // the list and arms it anew.
    _rereadTimer.setSingleShot(true);
    _rereadTimer.setTimerType(Qt::PreciseTimer);
    connect(&_rereadTimer, &QTimer::timeout, this, &ruxCaster::slotReadMountPoints);
}

ruxCaster::~ruxCaster() {
    // _threads is empty before the streams end, so that slotGetThreadFinished() finds none of them
    // and getThreadsFinished() is not emitted from here.
    endThreads(std::exchange(_threads, {}));
    // What they sent last is still in the queue.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Comes after the queued observations, as these may add late epochs of their own.
    for (const std::string& line : _lateEpochs.rest()) {
        emit newMessage(toByteArray(line), true);
    }
}

std::unique_ptr<t_broadcastPort> ruxCaster::openPort(int number, const char* name,
                                                     const char* greeting) {
    // 0 means no port. The null pointer is passed on as it is, and slotNewNMEAstr() tests for it.
    if (number == 0) {
        return nullptr;
    }
    // Not through newMessage: the end of the run may drop a client after this object has gone.
    auto port = std::make_unique<t_broadcastPort>(name, [](const std::string& text) {
        ruxApp::instance()->slotMessage(toByteArray("ruxCaster: " + text), true);
    });
    port->listen(number);
    connect(port.get(), &t_broadcastPort::newClient, this, [this, greeting](int numClients) {
        emit newMessage(toByteArray(formatText("%s: # %d", greeting, numClients)), true);
    });
    return port;
}

// Called again with each application of the list, so that a changed wait time or sampling reaches
// the running feed.
void ruxCaster::readFeedSettings() {
    const ruxSettings settings;
    _feed->configure(settings.integer("waitTime"), settings.integer("binSampl"));
}

void ruxCaster::readMountPoints() {
    applyMountPoints(true);
}

// With A and B running and B and C listed, A is ended, B runs on untouched, and C is created,
// announced together with B and then started.
void ruxCaster::applyMountPoints(bool fileTaken) {
    readFeedSettings();
    const QStringList entries = ruxSettings().list("mountPoints");

    // Each entry is read once, and only what can run is taken.
    const t_streamList list = t_streamList::read(entries);
    // Entries are remembered by their text, not their place, so that one that merely moves in the
    // list is not reported again.
    std::set<QString> refused;
    for (const int place : list.refused) {
        refused.insert(entries[place]);
        if (!_refused.contains(entries[place])) {
            reportRefused(place, entries[place]);
        }
    }
    // Said once, and again only after the entry has been mended in between.
    _refused = std::move(refused);
    std::vector<QString> findings = list.findings;
    checkNames(list, findings);
    sayOnce(std::move(findings));

    // The old streams go first: a new one may need the same files, UDP port or serial port. A
    // stream whose station id has changed is another stream.
    const auto isStream = [](const ruxGetThread& thread, const t_streamList::t_stream& stream) {
        return thread.mountPoint() == stream.mountPoint.url && thread.staID() == stream.staID;
    };
    // These leave _threads before they end, so that their removal is not taken for the last stream
    // ending by itself.
    t_threads unlisted;
    for (auto& thread : std::exchange(_threads, {})) {
        const bool listed = std::ranges::any_of(
            list.streams, [&](const auto& stream) { return isStream(*thread, stream); });
        (listed ? _threads : unlisted).push_back(std::move(thread));
    }
    endThreads(std::move(unlisted));

    std::vector<ruxGetThread*> added;
    // A listed stream that has ended by itself is missing from _threads and so gets a new thread
    // here. As addGetThread() extends _threads at once, a second entry with the same URL and
    // station id adds none.
    for (const t_streamList::t_stream& stream : list.streams) {
        if (std::ranges::none_of(_threads,
                                 [&](const auto& thread) { return isStream(*thread, stream); })) {
            added.push_back(
                &addGetThread(std::make_unique<ruxGetThread>(stream.mountPoint, stream.staID)));
        }
    }
    QList<ruxGetThread*> threads;
    for (const auto& thread : _threads) {
        threads << thread.get();
    }
    emit mountPointsRead(threads);
    if (fileTaken) {
        ruxApp::instance()->slotOnce(
            toByteArray(formatText("Configuration read: %s, %d stream(s)",
                                   qUtf8Printable(ruxApp::instance()->confFileName()),
                                   numStations())),
            true);
    }
    // Only now, so that those who have just connected to the threads miss nothing.
    for (ruxGetThread* thread : added) {
        thread->start();
    }
    scheduleReread();
}

void ruxCaster::reportRefused(int index, const QString& entry) {
    ruxApp::instance()->slotOnce(("ruxCaster: " + t_streamList::placeOf(index, entry) + ": " +
                                  t_mountPoint::problemOf(entry) + ", not started")
                                     .toUtf8(),
                                 true);
}

/// The keys that name a stream, each of which leads nowhere when no stream has that name.
void ruxCaster::checkNames(const t_streamList& list, std::vector<QString>& findings) {
    const ruxSettings settings;
    // An empty name means that the key is not used, which is no finding.
    const auto namesNone = [&list](const QString& name) {
        return !name.isEmpty() && !list.hasStation(name.toUtf8());
    };
    for (const t_streamKey& key : streamKeys()) {
        if (namesNone(key.name)) {
            findings.push_back(key.subject() + " names no stream of mountPoints, " +
                               key.liveConsequence);
        } else if (const QString meaning = list.meaningOf(key.name); !meaning.isEmpty()) {
            findings.push_back(key.subject() + ' ' + meaning);
        }
    }
    // The combination's own corrections carry this name.
    const QStringList rows = settings.list("combineStreams");
    // One usable row is enough; a row with a problem does not count.
    const bool combines = std::ranges::any_of(
        rows, [](const QString& row) { return t_cmbEntry::problemOf(row).isEmpty(); });
    // INTERNAL is a finding only if neither the combination nor a stream of that name can supply
    // the corrections.
    if (settings.text("pppCorrMount") == "INTERNAL" && !combines && namesNone("INTERNAL")) {
        findings.push_back("pppCorrMount INTERNAL names the combination, but combineStreams has no "
                           "row to combine, PPP gets no corrections");
    }
}

/// What was not found at the last reading is said.
void ruxCaster::sayOnce(std::vector<QString> findings) {
    std::set<QString> said;
    for (QString& finding : findings) {
        if (!_said.contains(finding)) {
            ruxApp::instance()->slotOnce(("ruxCaster: " + finding).toUtf8(), true);
        }
        // Kept even if it was not new, so that an unchanged finding stays silent at the next
        // reading too. One that has gone is forgotten, and is passed on again if it returns.
        said.insert(std::move(finding));
    }
    _said = std::move(said);
}

// The reference holds only as long as the thread stays in _threads.
ruxGetThread& ruxCaster::addGetThread(std::unique_ptr<ruxGetThread> thread) {
    ruxGetThread* added = _threads.emplace_back(std::move(thread)).get();
    // What a stream emits on its own thread is queued to the thread of this object, so the slots
    // here need no lock.
    connect(added, &ruxGetThread::newObs, this, &ruxCaster::newObs);
    connect(added, &ruxGetThread::newNMEAstr, this, &ruxCaster::slotNewNMEAstr);
    // The signal may still be queued when the thread object is deleted. The guarded pointer is
    // null by then and matches no entry, whereas a plain one could match a new thread at the same
    // address.
    connect(added, &ruxGetThread::getThreadFinished, this,
            [this, guarded = QPointer(added)] { slotGetThreadFinished(guarded); });
    return *added;
}

int ruxCaster::numRunnable() const {
    return static_cast<int>(std::ranges::count_if(_threads, &ruxGetThread::canRun));
}

/// All threads are told first, so that they end side by side.
void ruxCaster::endThreads(t_threads threads) {
    for (const auto& thread : threads) {
        thread->terminate();
    }
    threads.clear();
}

void ruxCaster::newObs(const QByteArray& staID, const std::vector<t_obs>& obs) {
    reportLateEpochs(staID, _feed->add(asText(staID), obs));
}

/// A stream that lags behind the wait time is late with every epoch.
void ruxCaster::reportLateEpochs(const QByteArray& staID, const t_obs* late) {
    // The callback dereferences late, so it may run only for an epoch that is late.
    const std::optional<std::string> line = _lateEpochs.report(staID, late != nullptr, [&] {
        // The week stays 0 in both calls, since the message tells only the second of the week and
        // the time of day: second 86415 is 00:00:15.
        const auto second = static_cast<int>(epochKey(0, late->GPSWeeks));
        return staID.toStdString() + formatText(": Old epoch %d (%s) thrown away", second,
                                                ruxTime(0, second).timestr(0).c_str());
    });
    if (line) {
        emit newMessage(toByteArray(*line), true);
    }
}

void ruxCaster::slotNewNMEAstr(const QByteArray& str) {
    if (_nmeaPort) {
        _nmeaPort->send(asText(str));
    }
}

void ruxCaster::slotGetThreadFinished(const ruxGetThread* thread) {
    // Destroys the stream that has ended. If applyMountPoints() or the destructor has already
    // taken it out, nothing is erased and nothing announced.
    if (std::erase_if(_threads, [thread](const auto& own) { return own.get() == thread; }) == 0) {
        return;
    }
    emit newMessage(toByteArray(formatText("Decoding %d stream(s)", numStations())), true);
    if (_threads.empty()) {
        emit newMessage("ruxCaster: Last get thread terminated", true);
        emit getThreadsFinished();
    }
}

void ruxCaster::scheduleReread() {
    // Only the first call reads the interval from the settings; the first wait may differ from the
    // period that follows. Later calls find the deadline set and just wait for what is left of it.
    if (!_nextReread) {
        const t_rereadSchedule schedule =
            rereadSchedule(ruxSettings().text("onTheFlyInterval"), currentDateAndTimeGPS().time());
        _confInterval = schedule.period;
        _nextReread.emplace(schedule.firstWait);
    }
    _rereadTimer.start(_nextReread->nextWait());
}

void ruxCaster::slotReadMountPoints() {
    // The deadline decides, not the timer: a timeout that comes before it only arms the timer
    // again.
    if (!_nextReread->expired()) {
        scheduleReread();
        return;
    }
    // Set before the list is applied, so that the time this takes does not lengthen the period,
    // and because applyMountPoints() arms the timer from this deadline.
    _nextReread.emplace(_confInterval);
    // The list is applied even if the file was not taken, which also brings back listed streams
    // that have ended.
    applyMountPoints(ruxSettings().reRead());
}
