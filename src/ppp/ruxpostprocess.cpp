/*
 * Positions a receiver from files, in a thread of its own. Each epoch goes to the client after the
 * corrections and then the ephemerides due by its time, so that the model finds what it needs
 * already in place. Reading, positioning and writing run one after the other in that thread.
 * Faults that are reported and those that are thrown meet in fail(), which sets the flag behind
 * failed(); only a thrown one, an interruption or the end of the observations stops the loop over
 * the epochs.
 */
#include "ppp/ruxpostprocess.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "corrections/corrfile.h"
#include "output/rnxnavfile.h"
#include "output/rnxobsfile.h"
#include "ppp/obsfromrnx.h"
#include "ppp/pppreport.h"
#include "ppp/pppsettings.h"
#include "ppp/ruxpppclient.h"
#include "support/qtbytes.h"
#include "support/samefile.h"

#include <algorithm>

namespace {

constexpr int kEpochsPerProgress = 10;

/// The three input files, read in step. Only a fault of the observation file, which is thrown, ends
/// the run; those of the others are reported.
class t_inputFiles {
public:
    t_inputFiles(const t_pppOpt& opt, t_reporter reporter)
        : _opt(opt), _reporter(std::move(reporter)), _rnxObsFile(opt.obsFileName),
          _rnxNavFile(opt.navFileName, t_rnxNavFile::inputFile) {
        // The reporter ends in fail(), so a missing or faulty navigation file marks the run as
        // failed although the epochs are still read. processFiles() then adds no second reason at
        // the end.
        if (opt.navFileName.isEmpty()) {
            _reporter("No navigation file is given");
        } else if (!_rnxNavFile.error().empty()) {
            _reporter(_rnxNavFile.error());
        }
        if (!opt.corrFileName.isEmpty()) {
            _corrFile.emplace(opt.corrFileName);
            dropCorrFileIfFailed();
        }
    }

    // Both objects belong to the thread that runs processFiles(), so the slot is called directly
    // while the file is being read. No event loop is needed, and run() starts none. Connect before
    // the first epoch is fed, or its corrections are lost.
    void connectTo(ruxPPPclient& client) {
        if (_corrFile) {
            QObject::connect(&*_corrFile, &t_corrFile::newCorrections, &client,
                             &ruxPPPclient::slotNewCorrections);
        }
    }

    /// Hands over the corrections and ephemerides that are due, and then the epoch. False at the
    /// end.
    bool feedNextEpoch(ruxPPPclient& client) {
        const t_rnxEpo* epo = _rnxObsFile.nextEpoch();
        if (epo == nullptr) {
            return false;
        }
        // The first epoch sets _earliest outright, since an unset time could win the minimum.
        // Minimum and maximum are kept, rather than first and last, so the span holds even for
        // epochs out of order.
        _earliest = _epochs++ == 0 ? epo->tt : std::min(_earliest, epo->tt);
        _latest = std::max(_latest, epo->tt);
        if (_corrFile) {
            // The corrections come before the ephemerides because the IODs they name take part in
            // choosing which ephemerides are handed out. The file may be dropped here, hence the
            // second test of _corrFile below.
            _corrFile->syncRead(epo->tt);
            dropCorrFileIfFailed();
        }
        const std::map<t_prn, int>* corrIODs = _corrFile ? &_corrFile->corrIODs() : nullptr;
        while (t_ephPtr eph = _rnxNavFile.getNextEph(epo->tt, corrIODs)) {
            client.putNewEph(std::move(eph));
        }
        for (const t_rnxSat& rnxSat : epo->rnxSat) {
            if (_opt.usesSystem(rnxSat.prn.system)) {
                feedSatellite(client, *epo, rnxSat);
            }
        }
        // The client would hold this epoch until a record of a later time came. The file has shown
        // that it is complete, so it is processed now; otherwise the last epoch of the file would
        // never be.
        client.processHeldEpochs();
        return true;
    }

    /// Why a run that has read all its epochs gave no position.
    std::string whyNoPosition(bool filterStarted) const {
        const std::string failure = "Post-processing gave no position";
        if (_epochs == 0) {
            return failure + ": " + _opt.obsFileName.toStdString() + " holds no observation epoch";
        }
        // Tests a record at the moment of the observed span that is closest to its clock time. For
        // a span of 10:00 to 12:00, a record of 08:00 is tested at 10:00, one of 11:00 at 11:00
        // and one of 14:00 at 12:00. The clamp needs _earliest <= _latest, which holds once an
        // epoch has been read.
        const auto isNear = [this](const t_ephPtr& eph) {
            return eph->isValidAt(std::clamp(eph->TOC(), _earliest, _latest));
        };
        if (std::ranges::none_of(_navRecords, isNear)) {
            const auto text = [](const ruxTime& time) {
                return time.datestr() + ' ' + time.timestr(0);
            };
            return failure + ": no record of " + _opt.navFileName.toStdString() +
                   " is valid at the time of the observations, " + text(_earliest) + " to " +
                   text(_latest);
        }
        return noPositionReason("Post-processing", _epochs, _opt, filterStarted);
    }

private:
    // Call it only while _corrFile is set. A file that fails is reported once and then gone, and
    // the run goes on without corrections.
    void dropCorrFileIfFailed() {
        if (!_corrFile->error().empty()) {
            _reporter(_corrFile->error());
            _corrFile.reset();
        }
    }

    void feedSatellite(ruxPPPclient& client, const t_rnxEpo& epo, const t_rnxSat& rnxSat) const {
        t_obs obs;
        setObsFromRnx(_rnxObsFile.header(), epo, rnxSat, obs);
        // GLONASS observations take their slot number from the ephemeris, so a satellite without
        // one is left out. The lock covers the reading of the client's store and ends with this
        // block, before putNewObs() takes the same mutex.
        if (obs.satSys == 'R') {
            const std::scoped_lock lock(client.mutex());
            const t_ephPair* ephemerides = client.ephPair(rnxSat.prn);
            if (ephemerides == nullptr) {
                return;
            }
            obs.slotNum = dynamic_cast<const t_ephGlo&>(*ephemerides->last).slotNum();
        }
        client.putNewObs(obs);
    }

    const t_pppOpt& _opt;
    const t_reporter _reporter;
    t_rnxObsFile _rnxObsFile;
    // _navRecords below is initialised from this member and must stay declared after it.
    t_rnxNavFile _rnxNavFile;
    std::optional<t_corrFile> _corrFile;
    /// All that the navigation file holds, also after it has handed them out.
    const std::vector<t_ephPtr> _navRecords = _rnxNavFile.ephs();
    int _epochs = 0;
    ruxTime _earliest;
    ruxTime _latest;
};

} // namespace

// The settings are read here, in the creator's thread; run() then works from these constant
// copies.
t_postProcessing::t_postProcessing(QObject* parent)
    : QThread(parent), _opt(std::make_unique<t_pppOpt>(pppOptionsFromSettings())),
      _outFileName(ruxSettings().path("postOutFile")),
      _hasLogFile(!ruxSettings().path("logFile").isEmpty()) {}

t_postProcessing::~t_postProcessing() {
    // run() uses the members, so the thread must have ended before they are destroyed. The wait
    // lasts until the current epoch is done.
    requestInterruption();
    wait();
}

void t_postProcessing::run() {
    // A QThread can be started again; a second run returns here, before it could truncate the
    // results of the first. The check of the inputs also has to come before the output is opened,
    // as opening it empties the file.
    if (std::exchange(_hasRun, true) || !outputsSpareInputs()) {
        return;
    }
    if (_opt->obsFileName.isEmpty()) {
        fail("No observation file is given");
        return;
    }
    if (_outFileName.isEmpty() && _opt->nmeaFile.isEmpty() && !_hasLogFile &&
        ruxApp::instance()->mode() == ruxApp::batchMode) {
        fail("Post-processing has nowhere to write its results: set postOutFile, logFile or "
             "nmeaFile");
        return;
    }
    t_outputFile output(reporter());
    if (!_outFileName.isEmpty()) {
        output.open(_outFileName, t_outputFile::e_mode::truncate);
    }
    try {
        processFiles(output);
    } catch (const t_rnxError& error) {
        fail(error.what());
    }
    output.close();
}

bool t_postProcessing::outputsSpareInputs() {
    const QStringList inputs = {_opt->obsFileName, _opt->navFileName, _opt->corrFileName,
                                _opt->antexFile};
    // Both outputs are checked even if the first one clashes, so that each clash is reported. As
    // this is the first step of the only run, _failed can have been set only by this loop.
    for (const QString& output : {_outFileName, _opt->nmeaFile}) {
        if (isAmong(output, inputs)) {
            fail("Cannot write " + output.toStdString() + ": it is also an input");
        }
    }
    return !_failed;
}

void t_postProcessing::processFiles(t_outputFile& output) {
    const auto writeMessage = [&](const QByteArray& msg, bool) {
        if (_outFileName.isEmpty()) {
            ruxApp::instance()->slotResult(msg, false);
        } else {
            output.write(asText('\n' + msg));
        }
    };
    t_inputFiles input(*_opt, reporter());
    ruxPPPclient client("POST", *_opt, writeMessage, reporter());
    // Also where the user looks, apart from the results.
    client.setWarningHandler([&](const std::string& msg) {
        if (!_outFileName.isEmpty()) {
            writeMessage(toByteArray(msg), true);
        }
        ruxApp::instance()->warn(msg);
    });
    input.connectTo(client);
    bool positioned = false;
    // Without a receiver object the lambda is called directly by the emitting thread, so the flag
    // is up to date when feedNextEpoch() returns.
    connect(&client, &ruxPPPclient::newPosition, [&positioned] { positioned = true; });

    // The interruption is tested first, so that no further epoch is read after a request. A file
    // of 25 epochs gives progress(10) and progress(20).
    for (int nEpo = 1; !isInterruptionRequested() && input.feedNextEpoch(client); ++nEpo) {
        if (nEpo % kEpochsPerProgress == 0) {
            emit progress(nEpo);
        }
    }
    // A run that failed on its files has said why already.
    if (!positioned && !_failed && !isInterruptionRequested()) {
        fail(input.whyNoPosition(client.filterStarted()));
    }
}

void t_postProcessing::fail(const std::string& reason) {
    // Set before the report, so that whoever reacts to it already finds failed() true.
    _failed = true;
    reportFailure(reason);
}

t_reporter t_postProcessing::reporter() {
    // The function holds a bare pointer to this object. Its holders are locals of run(), which the
    // destructor waits for.
    return [this](const std::string& reason) { fail(reason); };
}
