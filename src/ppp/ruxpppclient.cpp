/*
 * Gathers single observations into a queue of epochs and passes those that are complete, and have
 * their corrections, to the model. An epoch counts as complete when a record of a later time
 * arrives or processHeldEpochs() is called. The public methods that touch this state take the
 * mutex, and the private ones that process epochs rely on it being held. The model answers through
 * the listener methods, which turn its output into signals, warnings and NMEA sentences.
 */
#include "ppp/ruxpppclient.h"

#include "app/ruxapp.h"
#include "decoders/observation.h"
#include "ppp/nmea.h"
#include "ppp/pppreport.h"
#include "ppp/pppsettings.h"
#include "ppp/ruxmodel.h"
#include "support/qtbytes.h"

namespace {

// At one epoch per second this is two minutes of waiting for corrections.
constexpr std::size_t kMaxWaitingEpochs = 120;
constexpr int kMaxClockIterations = 10;
constexpr double kClockConvergence = 1e-4; ///< [m]

/// Nothing when neither ephemeris is valid at `time`.
std::optional<t_satState> broadcastState(const t_ephPair& ephemerides, const ruxTime& time) {
    const t_ephPtr eph = ephemerides.validAt(time);
    return eph ? eph->position(time) : std::nullopt;
}

} // namespace

ruxPPPclient::ruxPPPclient(const QByteArray& staID)
    : ruxPPPclient(staID, pppOptionsFromSettings(),
                   std::bind_front(&ruxApp::slotResult, ruxApp::instance()), reportFailure, true) {
    setWarningHandler(
        [](const std::string& msg) { ruxApp::instance()->slotMessage(toByteArray(msg), true); });
    connect(ruxApp::instance(), &ruxApp::newCorrections, this, &ruxPPPclient::slotNewCorrections);
    // Registered last, when the object is complete.
    ruxApp::instance()->setPppClient(this);
}

ruxPPPclient::ruxPPPclient(const QByteArray& staID, t_pppOpt opt, const t_messageHandler& onMessage,
                           const t_reporter& onFileError)
    : ruxPPPclient(staID, std::move(opt), onMessage, onFileError, false) {}

// `opt` has been moved from once _opt is initialised, so the later members and the body must use
// _opt. _opt must also stay declared before _corrections and _model, which are built from it.
ruxPPPclient::ruxPPPclient(const QByteArray& staID, t_pppOpt opt, const t_messageHandler& onMessage,
                           const t_reporter& onFileError, bool connectSlots)
    : ruxEphUser(connectSlots), _opt(std::move(opt)), _onFileError(onFileError),
      _corrections(_opt.pppCorrMount), _nmeaFile(onFileError) {
    // A direct connection runs the handler before the emission returns, in the emitting thread. It
    // is made first, so that messages from opening the file and building the model are heard.
    connect(this, &ruxPPPclient::newMessage, this, onMessage, Qt::DirectConnection);
    if (!_opt.nmeaFile.isEmpty()) {
        _nmeaFile.keepOrder(
            nmeaOrder(staID.toStdString(), [this](const std::string& line) { emitWarning(line); }));
        using enum t_outputFile::e_mode;
        // rnxAppend decides first. Without it a client for a stream resumes its file, while one
        // that is fed by its caller starts the file anew.
        const t_outputFile::e_mode withoutAppend = connectSlots ? resume : truncate;
        _nmeaFile.open(_opt.nmeaFile, _opt.rnxAppend ? append : withoutAppend);
    }
    // The listener is a private base, so the conversion is allowed here but not inside
    // make_unique.
    t_pppListener& listener = *this;
    _model = std::make_unique<ruxModel>(staID.toStdString(), _opt, listener);
}

ruxPPPclient::~ruxPPPclient() {
    ruxApp::instance()->clearPppClient(this);
    _nmeaFile.close(); // tells of the sentences skipped while this can still say it
}

// Records at 10:00:00, 10:00:00 and 10:00:30 make two epochs: the third record first sends the
// epoch of 10:00:00 on and then begins its own. A record of 10:00:00 that comes after it is
// dropped.
void ruxPPPclient::putNewObs(const t_obs& obs) {
    const ruxTime time = obs.time();
    if (!_opt.usesSystem(obs.satSys) || !time.valid()) {
        return;
    }
    const std::scoped_lock lock(_mutex);
    // If processHeldEpochs() has already passed the newest epoch on, a further record of its time
    // is dropped as well, as the model has had that epoch.
    if (_lastEpoch.valid() && time <= _lastEpoch) {
        // The filter takes each epoch once and in order: only the one being gathered goes on.
        if (_epoData.empty() || _epoData.back().tt != time) {
            return;
        }
    } else {
        // Must come before the new epoch is added, which would otherwise be processed with no
        // satellite in it.
        processEpochs();
        _epoData.push_back({time, {}});
        ++_epochs;
        _lastEpoch = time;
    }
    // The bias is the one known when the record arrives, even if the epoch then waits for
    // corrections. A record that yields no data still leaves its epoch begun and counted.
    if (const auto satData = t_satData::fromObs(obs, _corrections.bias(obs.prn()))) {
        _epoData.back().put(*satData);
    }
}

void ruxPPPclient::processHeldEpochs() {
    const std::scoped_lock lock(_mutex);
    processEpochs();
}

std::string ruxPPPclient::whyNoPosition(std::string_view staID) const {
    const std::scoped_lock lock(_mutex);
    if (_positioned) {
        return {};
    }
    if (_epochs == 0) {
        return "PPP gave no position: no observations came from stream " + std::string(staID) +
               ", which pppMount names";
    }
    std::string reason =
        noPositionReason(std::string(staID) + ": PPP", _epochs, _opt, _model->filterStarted());
    if (_opt.pppMode && !_corrections.lastCorrTime().valid()) {
        reason += "; no corrections came";
        if (_opt.pppCorrMount == "INTERNAL") {
            reason += " from the combination";
        } else if (!_opt.pppCorrMount.empty()) {
            reason += " from stream " + _opt.pppCorrMount + ", which pppCorrMount names";
        }
    }
    return reason;
}

bool ruxPPPclient::filterStarted() const {
    const std::scoped_lock lock(_mutex);
    return _model->filterStarted();
}

// Only stores the corrections. Epochs that waited for them go on with the next new epoch or the
// next processHeldEpochs().
void ruxPPPclient::slotNewCorrections(const QList<QString>& corrList) {
    const std::scoped_lock lock(_mutex);
    for (const QString& line : corrList) {
        _corrections.readLine(asText(line.toUtf8()));
    }
}

void ruxPPPclient::emitNewMessage(std::string_view msg, bool showOnScreen) {
    emit newMessage(toByteArray(msg), showOnScreen);
}

void ruxPPPclient::emitWarning(std::string_view msg) {
    // A warning raised while the constructor runs finds no handler yet and goes out as a message.
    if (_onWarning) {
        _onWarning(std::string(msg));
    } else {
        emitNewMessage(msg, true);
    }
}

void ruxPPPclient::reportRefusal(std::string_view reason) {
    _onFileError(std::string(reason));
}

void ruxPPPclient::emitNewNMEAstr(std::string_view sentence) {
    _nmeaFile.writeNow(sentence);
    emit newNMEAstr(toByteArray(sentence));
}

void ruxPPPclient::processEpochs() {
    // At most one epoch is added between two calls, so dropping the oldest one is enough to keep
    // the bound.
    if (_epoData.size() > kMaxWaitingEpochs) {
        _epoData.pop_front();
    }
    // Stops at the first epoch that has to wait, so that no later one overtakes it and the model
    // gets them in order.
    while (!_epoData.empty() && !waitsForCorrections(_epoData.front())) {
        processFrontEpoch();
        _epoData.pop_front();
    }
}

bool ruxPPPclient::waitsForCorrections(const t_epoData& epoch) const {
    const ruxTime& latest = _corrections.lastCorrTime();
    // With a corrSync of 5 and the latest corrections of 10:00:00, an epoch of 10:00:04 goes on
    // and one of 10:00:05 waits. Until the first corrections come every epoch waits, and with 0
    // none does.
    return _opt.corrSync != 0.0 && (!latest.valid() || epoch.tt - latest >= _opt.corrSync);
}

void ruxPPPclient::processFrontEpoch() {
    t_epoData located = {_epoData.front().tt, {}};
    for (t_satData& satData : _epoData.front().satData) {
        // A satellite that cannot be located is left out. The model gets the epoch even if none
        // remains.
        if (cmpToT(located.tt, satData)) {
            located.satData.push_back(satData);
        }
    }
    if (const std::optional<Vector3> position = _model->update(located)) {
        _positioned = true;
        emit newPosition(located.tt, position->x(), position->y(), position->z());
    }
}

/// Finds the satellite's position and clock at the time of transmission, which depends on that
/// clock.
bool ruxPPPclient::cmpToT(const ruxTime& reception, t_satData& satData) const {
    const t_ephPair* ephemerides = ephPair(satData.prn);
    if (ephemerides == nullptr || satData.P3 == 0.0) {
        return false;
    }
    for (int i = 0; i < kMaxClockIterations; ++i) {
        // Both terms are in metres. A code of 24,000,000 m puts the transmission about 0.080 s
        // before the reception; a satellite clock of 0.1 ms, about 29,979 m, moves it back by
        // another 0.1 ms.
        const ruxTime transmission = reception - (satData.P3 + satData.clk) / t_CST::c;
        if (!transmission.valid()) {
            return false;
        }
        const std::optional<t_satState> state =
            _opt.pppMode ? _corrections.getSatPos(*ephemerides, transmission)
                         : broadcastState(*ephemerides, transmission);
        if (!state) {
            return false;
        }
        satData.xx = state->position;
        const double clkBefore = std::exchange(satData.clk, state->clock * t_CST::c);
        // A change below 0.1 mm shifts the transmission time by less than 1e-12 s, so the position
        // just found needs no further round.
        if (std::abs(satData.clk - clkBefore) < kClockConvergence) {
            return true;
        }
    }
    // Without convergence the satellite is refused, although its position and clock have been
    // overwritten.
    return false;
}
