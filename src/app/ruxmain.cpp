// The entry point: reads the command line and the configuration, and takes one start-up path.

#include "app/commandline.h"
#include "app/interrupt.h"
#include "app/realtimerun.h"
#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/version.h"
#include "gui/ruxwindow.h"
#include "output/ruxcaster.h"
#include "ppp/pppsettings.h"
#include "ppp/ruxpostprocess.h"
#include "reqc/qcplots.h"
#include "reqc/reqcanalyze.h"
#include "reqc/reqcedit.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

int runWindow(ruxApp& app) {
    app.setMode(ruxApp::windowMode);
    setUpApplicationLook();
    ruxWindow window;
    app.setMainWindow(&window);
    window.show();
    const int status = ruxApp::exec();
    app.setMainWindow(nullptr);
    return status;
}

/// Runs a worker thread to its end; the event loop serves what it hands to the main thread.
int runBatch(ruxApp& app, QThread& worker) {
    app.setMode(ruxApp::batchMode);
    ruxApp::setQuitOnLastWindowClosed(false); // closing a plot does not end the work
    QObject::connect(&worker, &QThread::finished, &app, &ruxApp::quit);
    worker.start();
    ruxApp::exec();
    worker.wait();
    return app.hasFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

int runRealTime(ruxApp& app, const std::optional<QString>& rawFileName) {
    app.setMode(rawFileName ? ruxApp::batchMode : ruxApp::noWindowMode);
    const t_interrupt interrupt;
    QObject::connect(&interrupt, &t_interrupt::interrupted, &app, &ruxApp::quit);
    {
        t_realTimeRun run;
        if (rawFileName) {
            run.replay(*rawFileName);
        } else {
            QObject::connect(&run.caster(), &ruxCaster::getThreadsFinished, &app, &ruxApp::quit);
            run.caster().readMountPoints();
            if (run.caster().numStations() > 0) {
                ruxApp::exec();
            }
        }
    }
    if (t_interrupt::happened()) {
        std::puts("Program Interrupted by Ctrl-C");
    }
    // Only now are the files closed, which may fail too.
    return rawFileName && app.hasFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

/// At three or four descriptors a stream, the usual soft limit of 1024 ends at about 300 streams.
void raiseOpenFileLimit() {
    if (rlimit limit = {}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

/// Without one Qt would abort.
bool hasDisplay(const t_commandLine& commandLine) {
    return commandLine.display || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[]) {
    // Before Qt takes its own options out of the arguments.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromUtf8(argv[i]);
    }
    const t_commandLine commandLine = t_commandLine::parse(arguments);
    if (commandLine.help) {
        std::fputs(t_commandLine::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (commandLine.window && !hasDisplay(commandLine)) {
        std::fputs("There is no display for the window. Use --nw to run without one.\n", stderr);
        return EXIT_FAILURE;
    }

    raiseOpenFileLimit();
    ruxApp app(argc, argv, commandLine.needsWidgets());
    app.setConfFileName(commandLine.confFileName);
    ruxSettings settings;
    for (const auto& [key, value] : commandLine.keys) {
        settings.setValue(key, value);
    }

    if (commandLine.window) {
        return runWindow(app);
    }
    if (isPostProcessingSelected()) {
        t_postProcessing worker;
        return runBatch(app, worker);
    }
    if (settings.text("reqcAction") == "Edit/Concatenate") {
        t_reqcEdit worker;
        return runBatch(app, worker);
    }
    if (settings.text("reqcAction") == "Analyze") {
        t_reqcAnalyze worker;
        QObject::connect(&worker, &t_reqcAnalyze::newPlotData, showQcPlots);
        return runBatch(app, worker);
    }
    return runRealTime(app, commandLine.rawFileName);
}
