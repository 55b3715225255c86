#include "retrieval/station.h"

#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/GPSDecoder.h"
#include "ppp/ruxpppclient.h"
#include "retrieval/decoderfactory.h"
#include "retrieval/ruxgetthread.h"
#include "support/qtbytes.h"

#include <cmath>

t_station::t_station(ruxGetThread& thread, const t_stopSignal& stop, const t_mountPoint& mountPoint,
                     const t_streamFormat& format, bool replay)
    : _thread(thread), _staID(thread.staID()), _formatText(mountPoint.format) {
    emit _thread.newMessage(_staID + ": " + format.announcement, true);
    _decoder = format.makeDecoder({_staID, replay, thread});
    _decoder->initRinex(_staID, mountPoint.url, mountPoint.latitude, mountPoint.longitude,
                        mountPoint.nmea, mountPoint.ntripVersion, &stop);
    if (!replay) {
        _epochCheck.emplace(format.checkAge);
        _monitor.emplace(_staID);
    }
    QObject::connect(&_scan, &t_rtcmScan::newMessage, &_thread, &ruxGetThread::newMessage,
                     Qt::DirectConnection);
    QObject::connect(&_scan, &t_rtcmScan::newAntCrd, &_thread, &ruxGetThread::newAntCrd,
                     Qt::DirectConnection);
    if (!_staID.isEmpty() && ruxSettings().text("pppMount").toUtf8() == _staID) {
        startPositioning();
    }
}

t_station::~t_station() {
    if (_pppClient) {
        _pppClient->processHeldEpochs();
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
    if (_monitor) {
        _monitor->checkReconnect();
    }
}

void t_station::process(const QByteArray& block) {
    _decoder->clearResults();
    monitorBlock(_decoder->Decode(asText(block), _errorLines) == GPSDecoder::kDecoded);
    _scan.scanRTCM(*_decoder);

    dropRejectedObservations();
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

void t_station::dropRejectedObservations() {
    if (!_epochCheck || _decoder->decodedObs.empty()) {
        return;
    }
    const ruxTime now = currentGPSTime();
    const std::int64_t nowSec = epochKey(now.gpsw(), std::floor(now.gpssec()));

    std::erase_if(_decoder->decodedObs, [&](const t_obs& obs) {
        std::string complaint;
        switch (_epochCheck->check(obs, nowSec)) {
        case t_epochCheck::e_verdict::accepted:
            return false;
        case t_epochCheck::e_verdict::wrongEpoch:
            reportWrongEpoch(); // it comes for every record, and may for days
            return true;
        case t_epochCheck::e_verdict::old:
            complaint = ": old observation " + obs.prn().toString();
            break;
        case t_epochCheck::e_verdict::repeated:
            complaint = ": observation coming more than once " + obs.prn().toString();
            break;
        }
        emit _thread.newMessage(_staID + toByteArray(complaint), false);
        return true;
    });
}

void t_station::reportWrongEpoch() {
    const std::optional<int> records = _wrongEpochs.count();
    if (!records) {
        return;
    }
    QByteArray text = _staID + ": Wrong observation epoch(s)";
    if (*records > 1) {
        text += ", " + QByteArray::number(*records) + " records skipped since the last report";
    }
    emit _thread.newMessage(text, false);
}
