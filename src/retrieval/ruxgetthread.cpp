/*
 * Runs one stream from connection to decoding, or replays a recording of many stations through the
 * same kind of station objects. The live loop makes sure that a transport runs, then reads one
 * block, which goes to the raw file, the serial receiver and the station, in that order. The
 * replay looks up the station by the id of each block and makes it when the id is new. Both loops
 * end on _stop, and an exception from either is reported and ends the run.
 */
#include "retrieval/ruxgetthread.h"

#include "app/interrupt.h"
#include "app/ruxapp.h"
#include "app/ruxrawfile.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "retrieval/decoderfactory.h"
#include "retrieval/ruxnetquery.h"
#include "retrieval/serialpassthrough.h"
#include "retrieval/station.h"
#include "retrieval/streamkeys.h"
#include "retrieval/tcpconnection.h"
#include "support/numbertext.h"
#include "support/outputfile.h"
#include "support/portnumber.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::seconds kMaxReconnectDelay = 256s;
constexpr std::chrono::seconds kPauseAfterEmptyRead = 10s;
/// Each station costs a decoder and files, and a damaged recording may name any number.
constexpr std::size_t kMaxReplayStations = 2000;

void relayMessages(const ruxGetThread* thread) {
    // A direct connection runs the slot in the thread that emits, so no event loop is needed, but
    // slotMessage() has to bear calls from several stream threads.
    QObject::connect(thread, &ruxGetThread::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
                     Qt::DirectConnection);
}

/// What keeps every attempt to connect from reaching the peer that was meant, or nothing.
QByteArray connectionProblem(const t_mountPoint& mountPoint) {
    if (!mountPoint.problem.isEmpty()) {
        return mountPoint.problem.toUtf8();
    }
    const std::optional<t_endpoint> proxy = configuredProxy();
    // The proxy's port matters only to a transport that goes through the proxy; for others a bad
    // one is no obstacle.
    return proxy && usesProxy(mountPoint.ntripVersion)
               ? toByteArray(portProblem(proxy->port, "proxy port"))
               : QByteArray();
}

} // namespace

// _mountPoint is declared before _staID and is therefore ready when its staID() serves as the
// fallback.
ruxGetThread::ruxGetThread(t_mountPoint mountPoint, QByteArray staID)
    : _mountPoint(std::move(mountPoint)),
      _staID(staID.isEmpty() ? _mountPoint.staID() : std::move(staID)),
      _recordRaw(!ruxSettings().text("rawOutFile").isEmpty()) {
    // Connected first, so that the messages below and those of makeStation() reach the log.
    relayMessages(this);
    // Said once, since no attempt could mend it.
    if (const QByteArray problem = connectionProblem(_mountPoint); !problem.isEmpty()) {
        emit newMessage(_staID + ": " + problem + ", not connected", true);
        // _station stays null, which makes canRun() false and lets run() go straight to its
        // closing steps.
        return;
    }
    _station = makeStation(_mountPoint);
}

ruxGetThread::ruxGetThread(std::unique_ptr<ruxRawFile> rawFile) : _replayFile(std::move(rawFile)) {
    relayMessages(this);
}

// The thread must have ended before the members that it uses are destroyed, and Qt does not allow
// a running QThread to be destroyed. For a replay that was called directly, wait() returns at
// once.
ruxGetThread::~ruxGetThread() {
    terminate();
    wait();
}

std::unique_ptr<t_station> ruxGetThread::makeStation(const t_mountPoint& mountPoint) {
    const t_streamFormat* format = findStreamFormat(mountPoint.format);
    if (!format) {
        emit newMessage(_staID + ": Unknown data format " + mountPoint.format, true);
        return nullptr;
    }
    return std::make_unique<t_station>(*this, _stop, mountPoint, *format, _replayFile != nullptr);
}

void ruxGetThread::run() {
    try {
        if (_replayFile) {
            runReplay();
        } else if (_station) {
            runLive();
        }
    } catch (const std::exception& error) {
        // This ends one stream; the others go on.
        reportFailure(_staID.toStdString() + " ruxGetThread exception: " + error.what());
    }
    // Both were made in this thread and are destroyed in it, also after an exception. Left to the
    // destructor, they would go in the thread that deletes this object.
    _transport.reset();
    _receiver.reset();
    // A live stream signals its end however it came about, even when it had no station to run.
    if (!_replayFile) {
        emit getThreadFinished(_staID);
    }
}

void ruxGetThread::runLive() {
    _receiver = t_serialPassThrough::makeFor(_staID, _stop);
    while (!_stop.requested()) {
        if (tryReconnect()) {
            readBlock();
        } else if (!_stop.requested()) {
            // Reached after each failed attempt; a stop also makes tryReconnect() return false,
            // but is no interruption of the stream.
            _station->interrupted();
        }
    }
}

/// True when a transport runs.
bool ruxGetThread::tryReconnect() {
    if (_transport && _transport->status() == ruxNetQuery::running) {
        // The delay is reset only when the transport still runs on the pass after a read. A stream
        // that is accepted and ends at its first read leaves the delay growing.
        _reconnectDelay = 0s;
        return true;
    }
    // The old transport goes before the pause, so that its connection is not held while waiting.
    _transport.reset();
    if (!_stop.sleep(_reconnectDelay)) {
        return false;
    }
    // Sets the delay for the next attempt. Starting from 0, the waits are 0, 1, 2, 4 and so on up
    // to 256 s; the lower bound of 1 s is what gets the doubling away from 0.
    _reconnectDelay = std::clamp(2 * _reconnectDelay, 1s, kMaxReconnectDelay);

    _transport = makeTransport(_mountPoint.ntripVersion, _stop, _mountPoint.host());
    // Must precede startRequest(), whose messages already begin with this name.
    _transport->setStreamName(_staID);
    _transport->startRequest(_mountPoint.url, positionForConnection());
    return _transport->status() == ruxNetQuery::running;
}

/// A GGA sentence, or none.
QByteArray ruxGetThread::positionForConnection() {
    // A receiver that relays its position takes precedence over the coordinates of the mountpoint
    // entry, even when it has no position to give.
    if (_receiver && _receiver->relaysPosition()) {
        return isNtripToken(_mountPoint.ntripVersion) ? _receiver->positionForConnection()
                                                      : QByteArray();
    }
    return _mountPoint.nmea == "yes"
               ? ggaString(_mountPoint.latitude, _mountPoint.longitude, "100.0")
               : QByteArray();
}

void ruxGetThread::readBlock() {
    const QByteArray block = _transport->waitForReadyRead();
    if (block.isEmpty()) {
        if (!_stop.requested()) {
            _station->interrupted();
            // Any other end has been named by the transport, if it could.
            emit newMessage(_staID + (_transport->readTimedOut() ? ": Data timeout, reconnecting"
                                                                 : ": Stream ended, reconnecting"),
                            true);
            // This pause comes on top of the reconnect delay. A first connection that is accepted
            // and then times out waits 10 s here and 1 s in tryReconnect().
            _stop.sleep(kPauseAfterEmptyRead);
        }
        return;
    }

    emit newBytes(_staID, block.size());
    // Recorded before it is decoded, so a block on which the decoder throws is still in the raw
    // file.
    if (_recordRaw) {
        ruxApp::instance()->writeRawData(block, _staID, _mountPoint.format);
    }
    if (_receiver) {
        _receiver->write(block);
    }
    _station->process(block);
    relayPosition();
}

void ruxGetThread::relayPosition() {
    if (_receiver && isNtripToken(_mountPoint.ntripVersion)) {
        if (const QByteArray gga = _receiver->positionForRestart(); !gga.isEmpty()) {
            // This repeats the request on the same transport. If it fails, the status is no longer
            // `running`, and the next tryReconnect() makes a new transport.
            _transport->sendNMEA(gga);
        }
    }
}

void ruxGetThread::runReplay() {
    while (!_stop.requested() && !t_interrupt::happened()) {
        const QByteArray block = _replayFile->readChunk();
        // Tested before the end of the file, because an interrupted read is empty too and would
        // otherwise pass for a complete recording, with streams reported as missing.
        if (block.isEmpty() && t_interrupt::happened()) {
            return; // a signal ended the wait for a pipe's next block
        }
        if (block.isEmpty()) {
            // Only a recording read to its proper end can tell which streams it lacks; after a
            // read error that question is left open.
            if (_replayFile->error().empty()) {
                putLineUnlessStalled("no more data");
                reportMissingStreams();
            } else {
                reportFailure(_replayFile->error());
            }
            return;
        }
        // Set before replayStation(), which uses it as the key and whose messages name it.
        _staID = _replayFile->staID();
        if (t_station* station = replayStation()) {
            station->process(block);
        }
    }
}

/// Each key that names a stream that the recording lacks, or holds in a format without a decoder,
/// is said. Where the key's work is what the replay was asked for, the replay has failed.
void ruxGetThread::reportMissingStreams() {
    for (const t_streamKey& key : streamKeys()) {
        const auto station = _replayStations.find(key.name.toUtf8());
        // An entry may be null, for a format without a decoder, and then counts as missing.
        if (station != _replayStations.end() && station->second) {
            continue;
        }
        const std::string lack = "holds no stream " + key.name.toStdString() + ", which " +
                                 key.key.toStdString() + " names";
        if (key.replayConsequence.isEmpty()) {
            emit newMessage(toByteArray("The recording " + lack), true);
        } else {
            reportFailure(key.replayConsequence.toStdString() + ": the recording " + lack);
        }
    }
}

/// The station of the block read last, made at its first block. Null when it is skipped.
t_station* ruxGetThread::replayStation() {
    // Null entries are found here as well, so an unknown format is reported at the station's first
    // block and its later blocks are skipped silently.
    if (const auto known = _replayStations.find(_staID); known != _replayStations.end()) {
        return known->second.get();
    }
    // Checked for new ids only: 2000 stations are accepted, and the block that names one more ends
    // the replay through the stop signal, without the report on missing streams.
    if (_replayStations.size() == kMaxReplayStations) {
        reportFailure(formatText("The recording names more than %zu stations", kMaxReplayStations));
        terminate();
        return nullptr;
    }
    t_mountPoint mountPoint;
    mountPoint.format = _replayFile->format();
    mountPoint.ntripVersion = "N";
    // The format of the first block decides the decoder for all later blocks of this station.
    return (_replayStations[_staID] = makeStation(mountPoint)).get();
}
