#include "ppp/ruxpostprocess.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "corrections/corrfile.h"
#include "output/rnxnavfile.h"
#include "output/rnxobsfile.h"
#include "ppp/obsfromrnx.h"
#include "ppp/pppsettings.h"
#include "ppp/ruxpppclient.h"
#include "support/qtbytes.h"

#include <stdexcept>

namespace {

constexpr int kEpochsPerProgress = 10;

/// Ends the run as the observation reader does.
void throwIfAny(const std::string& error) {
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
}

/// The three input files, read in step.
class t_inputFiles {
public:
    explicit t_inputFiles(const t_pppOpt& opt)
        : _opt(opt), _rnxObsFile(opt.obsFileName),
          _rnxNavFile(opt.navFileName, t_rnxNavFile::inputFile) {
        throwIfAny(_rnxNavFile.error());
        if (!opt.corrFileName.isEmpty()) {
            throwIfAny(_corrFile.emplace(opt.corrFileName).error());
        }
    }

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
        const std::map<t_prn, int>* corrIODs = nullptr;
        if (_corrFile) {
            _corrFile->syncRead(epo->tt);
            throwIfAny(_corrFile->error());
            corrIODs = &_corrFile->corrIODs();
        }
        while (t_ephPtr eph = _rnxNavFile.getNextEph(epo->tt, corrIODs)) {
            client.putNewEph(std::move(eph));
        }
        for (const t_rnxSat& rnxSat : epo->rnxSat) {
            if (_opt.usesSystem(rnxSat.prn.system)) {
                feedSatellite(client, *epo, rnxSat);
            }
        }
        client.processHeldEpochs();
        return true;
    }

private:
    void feedSatellite(ruxPPPclient& client, const t_rnxEpo& epo, const t_rnxSat& rnxSat) const {
        t_obs obs;
        setObsFromRnx(_rnxObsFile.header(), epo, rnxSat, obs);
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
    t_rnxObsFile _rnxObsFile;
    t_rnxNavFile _rnxNavFile;
    std::optional<t_corrFile> _corrFile;
};

} // namespace

t_postProcessing::t_postProcessing(QObject* parent)
    : QThread(parent), _opt(std::make_unique<t_pppOpt>(pppOptionsFromSettings())),
      _outFileName(ruxSettings().path("postOutFile")) {}

t_postProcessing::~t_postProcessing() {
    requestInterruption();
    wait();
}

void t_postProcessing::run() {
    if (std::exchange(_hasRun, true)) {
        return;
    }
    t_outputFile output(std::bind_front(&t_postProcessing::fail, this));
    if (!_outFileName.isEmpty() && !output.open(_outFileName, t_outputFile::e_mode::truncate)) {
        return;
    }
    try {
        processFiles(output);
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
    output.close();
}

void t_postProcessing::processFiles(t_outputFile& output) {
    const auto writeMessage = [&output](const QByteArray& msg, bool) {
        if (output.isOpen()) {
            output.write(asText('\n' + msg));
        } else {
            ruxApp::instance()->slotMessage(msg, false);
        }
    };
    t_inputFiles input(*_opt);
    ruxPPPclient client("POST", *_opt, writeMessage,
                        std::bind_front(&t_postProcessing::fail, this));
    input.connectTo(client);

    for (int nEpo = 1; !isInterruptionRequested() && input.feedNextEpoch(client); ++nEpo) {
        if (nEpo % kEpochsPerProgress == 0) {
            emit progress(nEpo);
        }
    }
}

void t_postProcessing::fail(const std::string& reason) {
    _failed = true;
    reportFailure(reason);
}
