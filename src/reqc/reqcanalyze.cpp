/*
 * Checks the quality of the given observation files one after another in a worker thread. run()
 * first makes sure that there is input and that the results are kept somewhere, then reads the
 * ephemerides once for all files. analyzeFile() feeds a file's epochs to a t_qualityCheck, logs
 * the report and, where there is a GUI, passes the plot data to the thread this object lives in. A
 * request to stop is looked for between files, between epochs and during that hand-off.
 */
#include "reqc/reqcanalyze.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "output/rnxobsfile.h"
#include "reqc/qualitycheck.h"
#include "support/samefile.h"

#include <QFileInfo>
#include <QRegularExpression>

t_reqcAnalyze::t_reqcAnalyze(QObject* parent)
    : t_reqcWorker(parent), _plotDir(ruxSettings().text("reqcPlotDir")) {}

t_reqcAnalyze::~t_reqcAnalyze() {
    // run() uses members of this class, so the thread must end before they are destroyed; the base
    // class's destructor would come too late.
    stopAndWait();
}

void t_reqcAnalyze::run() {
    if (!prepareFiles({}) || !hasInputs()) {
        return;
    }
    if (_obsFileNames.isEmpty()) {
        fail("No observation file is given to analyze");
        return;
    }
    if (const std::string reason = nowhereReason(); !reason.empty()) {
        fail(reason);
        return;
    }
    const std::vector<t_obsInput> inputs = initRnxObsFiles();
    // Without ephemerides the analysis still runs, but satellites have no directions and the PDOP
    // is 0.
    const t_ephs ephs = readEphemerides().value_or(t_ephs());
    for (const t_obsInput& input : inputs) {
        if (isInterruptionRequested()) {
            return;
        }
        // An error in one file ends only that file's analysis, and the loop goes on with the next.
        try {
            analyzeFile(input.path, ephs);
        } catch (const t_rnxError& error) {
            fail(std::string("Exception ") + error.what());
        }
    }
}

/// Why a run without a window would keep nothing of the analysis; empty when it keeps something.
std::string t_reqcAnalyze::nowhereReason() const {
    const ruxApp& app = *ruxApp::instance();
    if (app.mode() != ruxApp::batchMode || !logFileName().isEmpty()) {
        return {};
    }
    const std::string failure = "The analysis has nowhere to go: ";
    if (_plotDir.isEmpty()) {
        return failure + "set reqcOutLogFile for the report or reqcPlotDir for the plots";
    }
    // At this point only the plots are left to keep, and they are drawn only when the GUI is
    // enabled.
    return app.GUIenabled() ? std::string()
                            : failure + "set reqcOutLogFile for the report, or give --display so "
                                        "that the plots for reqcPlotDir can be drawn";
}

bool t_reqcAnalyze::isFurtherOutput(const QString& path) const {
    // The letters must match the endings in showQcPlots(): "site_M.png" in the plot directory is
    // recognised, "site_m.png" is not.
    static const QRegularExpression plotName("_[MSA]\\.png$");
    return path.contains(plotName) && isSameFile(QFileInfo(path).path(), _plotDir);
}

void t_reqcAnalyze::analyzeFile(const QString& path, const t_ephs& ephs) {
    log("\nAnalyze File\n------------\nFile:            " + path.toStdString());
    t_rnxObsFile file(path);
    t_qualityCheck check(file.header(), ephs);
    while (const t_rnxEpo* epoch = file.nextEpoch()) {
        if (isInterruptionRequested()) {
            // The report then covers the epochs read so far.
            log("The analysis of " + path.toStdString() + " was interrupted before its end");
            break;
        }
        // The header is fetched anew for each epoch, since it can change within the file.
        check.addEpoch(file.header(), *epoch);
    }
    t_qualityResult result = check.finish();
    for (const std::string& line : reportLines(result)) {
        log(line);
    }
    logIfCutShort(file);
    if (ruxApp::instance()->GUIenabled()) {
        result.plots.fileName = path;
        // The plot data are moved away here, so this has to follow reportLines(), which takes its
        // means from them.
        handOverPlots(std::move(result.plots));
    }
}

void t_reqcAnalyze::handOverPlots(t_plotData data) {
    // The failures come back with the hand-off, so that the log has one thread.
    const auto failures = std::make_shared<std::vector<std::string>>();
    // The function owns the data and shares the failure list, because it may still run after an
    // interruption has ended the wait below and this method has returned.
    const auto show = [this, failures, data = std::move(data)] {
        emit newPlotData(data, [&](const std::string& reason) { failures->push_back(reason); });
        _plotHandOff.release();
    };
    // Queued on this object, the call runs in the thread the object lives in, since widgets must
    // not be made in the worker.
    QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
    // The thread that should show them may be waiting for this one instead.
    constexpr std::chrono::milliseconds kPollInterval(100);
    while (!_plotHandOff.try_acquire_for(kPollInterval)) {
        if (isInterruptionRequested()) {
            return;
        }
    }
    // The semaphore is released only after the signal has been emitted, so the list can be read
    // here without a lock.
    std::ranges::for_each(*failures, reporter());
}
