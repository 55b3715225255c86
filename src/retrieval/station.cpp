#include "retrieval/station.h"

#include "app/interrupt.h"
#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/GPSDecoder.h"
#include "ppp/ruxpppclient.h"
#include "retrieval/decoderfactory.h"
#include "retrieval/ruxgetthread.h"
#include "support/qtbytes.h"

#include <cmath>

namespace {

/// How long a live stream's bytes may decode to nothing before it says so.
constexpr t_clock::t_duration kUndecodedLimit = std::chrono::minutes(1);

} // namespace

t_station::t_station(ruxGetThread& thread, const t_stopSignal& stop, const t_mountPoint& mountPoint,
                     const t_streamFormat& format, bool replay)
    : _thread(thread), _staID(thread.staID()), _formatText(mountPoint.format),
      _decodesAnyBytes(format.decodesAnyBytes), _replay(replay),
      // A replay's clock is the recording's, but recordings that were joined may overlap.
      _epochCheck(format.checkAge && !replay),
      _wrongEpochs(_staID.toStdString() + ": Wrong observation epoch(s)", "record"),
      _oldObservations(_staID.toStdString() + ": old observation(s)", "record"),
      _repeatedObservations(_staID.toStdString() + ": observation(s) coming more than once",
                            "record") {
    emit _thread.newMessage(_staID + ": " + format.announcement, true);
    _decoder = format.makeDecoder({_staID, replay, thread});
    _decoder->initRinex(_staID, mountPoint.url, mountPoint.latitude, mountPoint.longitude,
                        mountPoint.nmea, mountPoint.ntripVersion, &stop);
    if (!replay) {
        _monitor.emplace(_staID);
    }
    // The scan lists every message that the user asked for, which the guard of repeats must not
    // thin out.
    QObject::connect(&_scan, &t_rtcmScan::newMessage, ruxApp::instance(), &ruxApp::slotResult,
                     Qt::DirectConnection);
    QObject::connect(&_scan, &t_rtcmScan::newAntCrd, &_thread, &ruxGetThread::newAntCrd,
                     Qt::DirectConnection);
    if (!_staID.isEmpty() && ruxSettings().text("pppMount").toUtf8() == _staID) {
        startPositioning();
    }
}

t_station::~t_station() {
    reportHeldBack(true);
    if (_pppClient) {
        _pppClient->processHeldEpochs();
        // A replay that was asked for positions and gave none has failed; a stopped one has not
        // done its work.
        if (const std::string reason = _pppClient->whyNoPosition(_staID.toStdString());
            _replay && !reason.empty() && !t_interrupt::happened()) {
            reportFailure(reason);
        }
    }
}

void t_station::startPositioning() {
    qRegisterMetaType<ruxTime>("ruxTime");
    _pppClient = std::make_unique<ruxPPPclient>(_staID);
    QObject::connect(_pppClient.get(), &ruxPPPclient::newPosition, &_thread,
                     &ruxGetThread::newPosition, Qt::DirectConnection);
    QObject::connect(_pppClient.get(), &ruxPPPclient::newNMEAstr, &_thread,
                     &ruxGetThread::newNMEAstr, Qt::DirectConnection);
}

void t_station::interrupted() {
    reportHeldBack(false);
    if (_monitor) {
        _monitor->checkReconnect();
    }
}

void t_station::process(const QByteArray& block) {
    _decoder->clearResults();
    const bool decoded = _decoder->Decode(asText(block), _errorLines) == GPSDecoder::kDecoded;
    monitorBlock(decoded);
    // A message that is understood but yields nothing, such as a station's position, still shows
    // that the format is the right one.
    watchDecoding(decoded || _decodesAnyBytes || !_decoder->msgTypes.empty());
    _scan.scanRTCM(*_decoder);

    dropRejectedObservations();
    reportHeldBack(false);
    for (const t_obs& obs : _decoder->decodedObs) {
        _decoder->dumpRinexEpoch(obs, _formatText);
        if (_pppClient) {
            _pppClient->putNewObs(obs);
        }
    }
    if (!_decoder->decodedObs.empty()) {
        emit _thread.newObs(_staID, _decoder->decodedObs);
    }
}

void t_station::monitorBlock(bool decoded) {
    if (_monitor) {
        _monitor->checkOutage(decoded);
        _monitor->checkObsLatency(_decoder->decodedObs);
        _monitor->checkCorrLatency(_decoder->corrGPSEpochTime());
        emit _thread.newLatency(_staID, _monitor->currentLatency());
    }
}

/// Says once when a live stream's bytes have decoded to nothing for a while, and once when they
/// decode again.
void t_station::watchDecoding(bool decoded) {
    if (!_monitor) {
        return;
    }
    if (decoded) {
        _undecodedSince.reset();
        if (std::exchange(_saidUndecoded, false)) {
            emit _thread.newMessage(_staID + ": Decoding as " + _formatText + " again", true);
        }
        return;
    }
    // Not reset by a reconnection, since a broadcaster that sends noise may close after each
    // block.
    const t_clock::t_duration now = t_clock::current().monotonic();
    const t_clock::t_duration since = _undecodedSince.value_or(now);
    _undecodedSince = since;
    if (!_saidUndecoded && now - since >= kUndecodedLimit) {
        _saidUndecoded = true;
        emit _thread.newMessage(_staID + ": Bytes arrive, but nothing decoded as " + _formatText +
                                    " for a minute",
                                true);
    }
}

void t_station::dropRejectedObservations() {
    if (_decoder->decodedObs.empty()) {
        return;
    }
    const ruxTime now = currentGPSTime();
    const std::int64_t nowSec = epochKey(now.gpsw(), std::floor(now.gpssec()));

    std::erase_if(_decoder->decodedObs, [&](const t_obs& obs) {
        const auto about = [&](const char* complaint) {
            return
                [&, complaint] { return _staID.toStdString() + complaint + obs.prn().toString(); };
        };
        std::optional<std::string> line;
        switch (_epochCheck.check(obs, nowSec)) {
        case t_epochCheck::e_verdict::accepted:
            return false;
        case t_epochCheck::e_verdict::wrongEpoch:
            line = _wrongEpochs.count(
                [&] { return _staID.toStdString() + ": Wrong observation epoch(s)"; });
            break;
        case t_epochCheck::e_verdict::old:
            line = _oldObservations.count(about(": old observation "));
            break;
        case t_epochCheck::e_verdict::repeated:
            line = _repeatedObservations.count(about(": observation coming more than once "));
            break;
        }
        if (line) {
            emit _thread.newMessage(toByteArray(*line), true);
        }
        return true;
    });
}

/// Tells of the records held back, once a minute has passed or at the end.
void t_station::reportHeldBack(bool atEnd) {
    for (t_pacedReport* report : {&_wrongEpochs, &_oldObservations, &_repeatedObservations}) {
        if (const std::optional<std::string> line = atEnd ? report->rest() : report->due()) {
            emit _thread.newMessage(toByteArray(*line), true);
        }
    }
}
