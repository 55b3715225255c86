#include "gui/runcontrol.h"

#include "app/realtimerun.h"
#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "gui/settingsbinding.h"
#include "output/ruxcaster.h"
#include "ppp/ruxpostprocess.h"
#include "reqc/qcplots.h"
#include "reqc/reqcanalyze.h"
#include "reqc/reqcedit.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>

namespace {

void showMessage(const QByteArray& text) {
    ruxApp::instance()->slotMessage(text, true);
}

/// Only warns: the run starts regardless.
void checkPaths() {
    struct t_check {
        const char* key;
        bool isDirectory;
        const char* message;
    };
    static constexpr t_check kChecks[] = {
        {"rnxPath", true, "Cannot find RINEX Observations directory"},
        {"rnxScript", false, "Cannot find RINEX Observations script"},
        {"ephPath", true, "Cannot find RINEX Ephemeris directory"},
        {"corrPath", true, "Cannot find Broadcast Corrections directory"},
        {"adviseScript", false, "Cannot find Outages script"},
        {"pppAntex", false, "Cannot find IGS ANTEX file"},
    };
    for (const t_check& check : kChecks) {
        const QString path = ruxSettings().path(check.key);
        if (!path.isEmpty() &&
            !(check.isDirectory ? QFileInfo(path).isDir() : QFileInfo::exists(path))) {
            showMessage(check.message);
        }
    }
}

} // namespace

t_runControl::t_runControl(QWidget* window, t_settingsBinding& fields)
    : _window(window), _fields(fields), _start(new QAction("Sta&rt", this)),
      _stop(new QAction("Sto&p", this)) {
    _start->setWhatsThis("Starts post-processing if that is the mode on the PPP (1) page, or else "
                         "the action on the RINEX Editing & QC page if one is chosen, or else "
                         "retrieves the streams. The options are used as shown, saved or not.");
    _stop->setWhatsThis("Stops retrieving the streams, and all work on them.");
    connect(_start, &QAction::triggered, this, &t_runControl::slotStart);
    connect(_stop, &QAction::triggered, this, &t_runControl::slotStop);
    connect(&fields, &t_settingsBinding::changed, this, &t_runControl::enableStartStop);
}

t_runControl::~t_runControl() = default;

t_runControl::e_work t_runControl::chosenWork() const {
    if (_fields.text("pppSPP") == "Post-Processing") {
        return e_work::postProcessingPPP;
    }
    return _fields.isSet("reqcAction") ? e_work::postProcessingReqc : e_work::realTime;
}

void t_runControl::enableStartStop() {
    const e_work work = chosenWork();
    switch (work) {
    case e_work::postProcessingPPP:
        _start->setEnabled(!_pppWorker);
        break;
    case e_work::postProcessingReqc:
        _start->setEnabled(!_reqcWorker);
        break;
    case e_work::realTime:
        _start->setEnabled(!_realTime && _fields.isSet("mountPoints"));
        break;
    }
    _stop->setEnabled(work == e_work::realTime && _realTime);
}

void t_runControl::saveOptions() {
    _fields.saveAll();
    if (_realTime) {
        _realTime->caster().readMountPoints();
    }
}

void t_runControl::slotStart() {
    saveOptions();
    switch (chosenWork()) {
    case e_work::postProcessingPPP:
        startPostProcessingPPP();
        break;
    case e_work::postProcessingReqc:
        startPostProcessingReqc();
        break;
    case e_work::realTime:
        startRealTime();
        break;
    }
    enableStartStop();
}

void t_runControl::endAll() {
    _realTime.reset();
    for (std::unique_ptr<QThread>* running : {&_pppWorker, &_reqcWorker}) {
        // The analysis waits in turn for this thread to draw its plots.
        constexpr int kPollMs = 20;
        const std::unique_ptr<QThread> worker = std::move(*running);
        while (worker && !worker->wait(kPollMs)) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

void t_runControl::startRealTime() {
    _realTime = std::make_unique<t_realTimeRun>();
    ruxCaster& caster = _realTime->caster();
    // Queued, since the stream manager must not be deleted while it emits.
    connect(&caster, &ruxCaster::getThreadsFinished, this, &t_runControl::slotGetThreadsFinished,
            Qt::QueuedConnection);
    emit realTimeStarting(*_realTime);
    checkPaths();
    caster.readMountPoints();
}

void t_runControl::slotStop() {
    if (QMessageBox::question(_window, "Stop", "Stop retrieving data?") == QMessageBox::Yes) {
        _realTime.reset();
        enableStartStop();
    }
}

void t_runControl::slotGetThreadsFinished() {
    if (_realTime && _realTime->caster().numStations() == 0) {
        showMessage("All Get Threads Terminated");
        _realTime.reset();
        enableStartStop();
    }
}

template <class Worker>
void t_runControl::startWorker(std::unique_ptr<Worker> worker, std::unique_ptr<QThread>& running,
                               const char* name, void (t_runControl::*finished)()) {
    connect(worker.get(), &QThread::finished, this, [this, &running, name, finished] {
        if (!running) {
            return; // endAll() has taken it
        }
        running->wait();
        if (static_cast<const Worker&>(*running).failed()) {
            showMessage(name + QByteArray(" failed"));
        }
        running.reset();
        (this->*finished)();
        enableStartStop();
    });
    running = std::move(worker);
    running->start();
}

void t_runControl::startPostProcessingPPP() {
    slotPostProgress(0);
    auto worker = std::make_unique<t_postProcessing>();
    connect(worker.get(), &t_postProcessing::progress, this, &t_runControl::slotPostProgress);
    startWorker(std::move(worker), _pppWorker, "Post-Processing",
                &t_runControl::slotFinishedPostProcessingPPP);
}

void t_runControl::slotPostProgress(int numEpochs) {
    _start->setText(QString("%1 Epochs").arg(numEpochs));
}

void t_runControl::slotFinishedPostProcessingPPP() {
    QMessageBox::information(_window, "Information", "Post-Processing Thread Finished");
    _start->setText("Start");
}

void t_runControl::startPostProcessingReqc() {
    const auto finished = &t_runControl::slotFinishedPostProcessingReqc;
    if (_fields.text("reqcAction") == "Analyze") {
        startWorker(std::make_unique<t_reqcAnalyze>(), _reqcWorker, "RINEX analysis", finished);
    } else {
        startWorker(std::make_unique<t_reqcEdit>(), _reqcWorker, "RINEX editing", finished);
    }
}

void t_runControl::slotFinishedPostProcessingReqc() {
    // An analysis ends with its plots instead.
    if (_fields.text("reqcAction") != "Analyze") {
        QMessageBox::information(_window, "Information", "RINEX Processing Thread Finished");
    }
}
