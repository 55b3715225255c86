/*
 * Decides from the fields which kind of work Start means, runs it, and keeps the two actions
 * enabled or disabled to match. Starting saves the fields first and then creates the object for
 * the chosen kind; while its pointer is set, that kind counts as running. Signals from the work
 * lead back to slots here, which report the end, clear the pointer and call enableStartStop()
 * again. Post-processing runs in worker threads, which endAll() has to wait for.
 */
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
#include "support/qtbytes.h"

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
        // An empty path is an option not in use and gives no message. For a directory, a plain
        // file of that name is not enough.
        if (!path.isEmpty() &&
            !(check.isDirectory ? QFileInfo(path).isDir() : QFileInfo::exists(path))) {
            showMessage(check.message);
        }
    }
}

} // namespace

// The window is the parent of both actions and deletes them. The fields are held by reference and
// must outlive this object.
t_runControl::t_runControl(QWidget* window, t_settingsBinding& fields)
    : _window(window), _fields(fields), _start(new QAction("Sta&rt", window)),
      _stop(new QAction("Sto&p", window)) {
    _start->setWhatsThis("Starts post-processing if that is the mode on the PPP (1) page, or else "
                         "the action on the RINEX Editing & QC page if one is chosen, or else "
                         "retrieves the streams. The options are used as shown, saved or not.");
    _stop->setWhatsThis("Stops retrieving the streams, and all work on them.");
    connect(_start, &QAction::triggered, this, &t_runControl::slotStart);
    connect(_stop, &QAction::triggered, this, &t_runControl::slotStop);
    connect(&fields, &t_settingsBinding::changed, this, &t_runControl::enableStartStop);
}

// Defined here because the header only declares the work types, and unique_ptr needs them complete
// to delete them.
t_runControl::~t_runControl() = default;

// Post-processing PPP takes precedence: with "Post-Processing" in pppSPP and "Analyze" in
// reqcAction, the result is postProcessingPPP.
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
        // Real-time work also needs at least one stream to retrieve.
        _start->setEnabled(!_realTime && _fields.isSet("mountPoints"));
        break;
    }
    // Only real-time work can be stopped by the user. If the fields are switched to another kind
    // while streams run, Stop is disabled until they are switched back.
    _stop->setEnabled(work == e_work::realTime && _realTime);
}

void t_runControl::saveOptions() {
    _fields.saveAll();
    if (_realTime) {
        _realTime->caster().readMountPoints();
    }
}

void t_runControl::slotStart() {
    // The store must hold the fields as shown before any work is created. This also makes a
    // real-time run in progress reread its streams, even if another kind is about to start.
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
    // Moving the workers out leaves both members null, so that a finished signal delivered while
    // waiting makes its slot return early, without a message box. The workers are deleted when
    // this array goes out of scope.
    const std::unique_ptr<QThread> workers[] = {std::move(_pppWorker), std::move(_reqcWorker)};
    for (const auto& worker : workers) {
        // The analysis waits in turn for this thread to draw its plots.
        constexpr int kPollMs = 20;
        // Each wait lasts at most 20 ms, then pending events get their turn. User input stays
        // queued, so nobody can press Start in the meantime.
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
    // Receivers can connect to the run here before readMountPoints() below gets the streams going.
    emit realTimeStarting(*_realTime);
    checkPaths();
    caster.readMountPoints();
}

void t_runControl::slotStop() {
    if (QMessageBox::question(_window, "Stop", "Stop retrieving data?") == QMessageBox::Yes) {
        // The run may have ended by itself while the question was open; resetting a null pointer
        // does nothing.
        _realTime.reset();
        enableStartStop();
    }
}

void t_runControl::slotGetThreadsFinished() {
    // The call comes through the event queue, so by now the run may be gone, or saved options may
    // have given it streams again.
    if (_realTime && _realTime->caster().numStations() == 0) {
        showMessage("All Get Threads Terminated");
        _realTime.reset();
        enableStartStop();
    }
}

void t_runControl::startPostProcessingPPP() {
    slotPostProgress(0);
    _pppWorker = std::make_unique<t_postProcessing>();
    connect(_pppWorker.get(), &t_postProcessing::progress, this, &t_runControl::slotPostProgress);
    connect(_pppWorker.get(), &QThread::finished, this,
            &t_runControl::slotFinishedPostProcessingPPP);
    _pppWorker->start();
}

void t_runControl::slotPostProgress(int numEpochs) {
    // The Start action doubles as the progress display: after 250 epochs it reads "250 Epochs",
    // until the finished slot restores its text.
    _start->setText(QString("%1 Epochs").arg(numEpochs));
}

void t_runControl::slotFinishedPostProcessingPPP() {
    if (!_pppWorker) {
        return; // the window is closing
    }
    if (_pppWorker->failed()) {
        showMessage("Post-Processing failed"); // the worker has logged why
    }
    // Released before the message box, whose event loop lets other slots run: they already see
    // this kind of work as ended.
    _pppWorker.reset();
    QMessageBox::information(_window, "Information", "Post-Processing Thread Finished");
    _start->setText("Start");
    enableStartStop();
}

void t_runControl::startPostProcessingReqc() {
    if (_fields.text("reqcAction") == "Analyze") {
        auto analysis = std::make_unique<t_reqcAnalyze>();
        // newPlotData belongs to t_reqcAnalyze, so the connection is made before the pointer moves
        // into the base-class member.
        connect(analysis.get(), &t_reqcAnalyze::newPlotData, showQcPlots);
        _reqcWorker = std::move(analysis);
    } else {
        _reqcWorker = std::make_unique<t_reqcEdit>();
    }
    connect(_reqcWorker.get(), &QThread::finished, this,
            &t_runControl::slotFinishedPostProcessingReqc);
    _reqcWorker->start();
}

void t_runControl::slotFinishedPostProcessingReqc() {
    if (!_reqcWorker) {
        return; // the window is closing
    }
    if (_reqcWorker->failed()) {
        showMessage(toByteArray("RINEX processing failed: " + _reqcWorker->firstFailure()));
    }
    _reqcWorker.reset();
    // An analysis ends with its plots instead.
    if (_fields.text("reqcAction") != "Analyze") {
        QMessageBox::information(_window, "Information", "RINEX Processing Thread Finished");
    }
    enableStartStop();
}
