// The entry point: reads the command line and the configuration, and takes one start-up path.

#include "app/commandline.h"
#include "app/display.h"
#include "app/interrupt.h"
#include "app/realtimerun.h"
#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "app/version.h"
#include "gui/ruxwindow.h"
#include "output/ruxcaster.h"
#include "ppp/pppsettings.h"
#include "ppp/ruxpostprocess.h"
#include "reqc/qcplots.h"
#include "reqc/reqcanalyze.h"
#include "reqc/reqcedit.h"
#include "support/numbertext.h"
#include "support/outputfile.h"
#include "support/qtbytes.h"
#include "support/standarderror.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include <sys/resource.h>

namespace {

using t_keyValues = std::vector<std::pair<QString, QVariant>>;

/// `said` goes to the window's Log tab once the window is there.
int runWindow(ruxApp& app, const std::vector<std::string>& said) {
    app.setMode(ruxApp::windowMode);
    setUpApplicationLook();
    ruxWindow window;
    app.setMainWindow(&window);
    for (const std::string& message : said) {
        app.slotOnce(toByteArray(message), true);
    }
    const t_interrupt interrupt;
    QObject::connect(&interrupt, &t_interrupt::interrupted, &window, [&app, &window] {
        app.slotOnce(toByteArray(t_interrupt::endText()), true);
        window.closeUnasked();
    });
    window.show();
    const int status = ruxApp::exec();
    app.setMainWindow(nullptr);
    return status;
}

/// Runs a worker thread to its end; the event loop serves what it hands to the main thread. A
/// signal asks the worker to stop after the record at hand, and fails the run, whose work is not
/// all done.
/// Whether a replay or batch job failed at its work, or lost lines on standard error, where its
/// messages go without a log, and perhaps its results.
bool failedJob(const ruxApp& app) {
    standardError().finish(); // those that still wait count too
    return app.hasFailed() || standardError().lostLines();
}

int runBatch(ruxApp& app, QThread& worker) {
    app.setMode(ruxApp::batchMode);
    ruxApp::setQuitOnLastWindowClosed(false); // closing a plot does not end the work
    const t_interrupt interrupt;
    bool stopped = false; // the worker's own flag reads false once it has ended
    QObject::connect(&interrupt, &t_interrupt::interrupted, &app, [&app, &worker, &stopped] {
        worker.requestInterruption();
        stopped = true;
        app.slotOnce(toByteArray(t_interrupt::endText()), true);
    });
    QObject::connect(&worker, &QThread::finished, &app, &ruxApp::quit);
    worker.start();
    ruxApp::exec();
    worker.wait();
    if (stopped) {
        putErrorLine(t_interrupt::endText() + " before the work was done");
        return EXIT_FAILURE;
    }
    return failedJob(app) ? EXIT_FAILURE : EXIT_SUCCESS;
}

/// Names the keys that would have given work, and the file that was meant to hold them.
std::string nothingToDo() {
    if (const QStringList entries = ruxSettings().list("mountPoints"); !entries.isEmpty()) {
        // Each has said why before.
        return formatText("Nothing to do: none of the %lld entries of mountPoints can start",
                          static_cast<long long>(entries.size()));
    }
    const std::string fileName = ruxApp::instance()->confFileName().toStdString();
    const std::string unset = " no stream in mountPoints, no reqcAction and no Post-Processing in "
                              "pppSPP";
    return QFileInfo::exists(QString::fromStdString(fileName))
               ? "Nothing to do: " + fileName + " and the command line set" + unset
               : "Nothing to do: the configuration file " + fileName +
                     " does not exist, and the command line sets" + unset;
}

/// Whether a replay gives anything: a file, a port, an upload, or results that go to the log or,
/// without one, to standard error, as the solutions of PPP and the scan's listing do.
bool replayHasAnOutput() {
    const ruxSettings settings;
    const auto isSet = [&settings](const char* key) { return !settings.text(key).isEmpty(); };
    if (isSet("pppMount") || (isSet("miscMount") && settings.isTicked("scanRTCM"))) {
        return true;
    }
    constexpr const char* kFiles[] = {"rnxPath",    "ephPath", "corrPath", "outFile",
                                      "rawOutFile", "logFile", "nmeaFile", "uploadEphHost"};
    constexpr const char* kPorts[] = {"outPort", "outUPort", "outEphPort", "corrPort", "nmeaPort"};
    return std::ranges::any_of(kFiles, isSet) ||
           std::ranges::any_of(
               kPorts, [&settings](const char* key) { return settings.integer(key) != 0; }) ||
           !settings.list("uploadMountpointsOut").isEmpty() ||
           (isSet("serialMountPoint") && isSet("serialPortName"));
}

int runRealTime(ruxApp& app, const std::optional<QString>& rawFileName) {
    app.setMode(rawFileName ? ruxApp::batchMode : ruxApp::noWindowMode);
    if (rawFileName && !replayHasAnOutput()) {
        reportFailure("The replay has nowhere to write its results: set an output such as "
                      "rnxPath, ephPath, corrPath, outFile, logFile or outPort");
        return EXIT_FAILURE;
    }
    const t_interrupt interrupt;
    QObject::connect(&interrupt, &t_interrupt::interrupted, &app, &ruxApp::quit);
    {
        t_realTimeRun run;
        if (rawFileName) {
            run.replay(*rawFileName);
        } else {
            QObject::connect(&run.caster(), &ruxCaster::getThreadsFinished, &app, &ruxApp::quit);
            run.caster().readMountPoints();
            if (run.caster().numRunnable() == 0) {
                reportFailure(nothingToDo());
                return EXIT_FAILURE;
            }
            ruxApp::exec();
        }
        // Before the end, whose messages follow.
        if (t_interrupt::happened()) {
            app.slotOnce(toByteArray(t_interrupt::endText()), true);
        }
    }
    if (t_interrupt::happened()) {
        putLineUnlessStalled(t_interrupt::endText());
    }
    // Only now are the files closed, which may fail too.
    return rawFileName && failedJob(app) ? EXIT_FAILURE : EXIT_SUCCESS;
}

/// At three or four descriptors a stream, the usual soft limit of 1024 ends at about 300 streams.
void raiseOpenFileLimit() {
    if (rlimit limit = {}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int failUsage(const std::string& reason) {
    standardError().write("rux: " + reason + '\n' + t_commandLine::usage());
    return EXIT_FAILURE;
}

/// The values of --key, checked against their keys before anything starts.
std::optional<t_keyValues> checkedKeys(const t_commandLine& commandLine) {
    t_keyValues values;
    for (const auto& [key, text] : commandLine.keys) {
        std::variant<QVariant, std::string> value = valueFromText(key, text);
        if (const auto* reason = std::get_if<std::string>(&value)) {
            failUsage("--key " + key.toStdString() + ": " + *reason);
            return std::nullopt;
        }
        values.emplace_back(key, std::get<QVariant>(std::move(value)));
    }
    return values;
}

/// Qt would abort on a display that it cannot open. Without a window, plots need none.
bool prepareDisplay(const t_commandLine& commandLine) {
    if (!commandLine.needsWidgets() || canOpenDisplay(commandLine.display)) {
        return true;
    }
    if (commandLine.platform && !commandLine.platform->startsWith("xcb")) {
        return true; // that platform says for itself
    }
    if (!commandLine.window) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    const QString name = commandLine.display.value_or(qEnvironmentVariable("DISPLAY"));
    if (name.isEmpty()) {
        putErrorLine("There is no display for the window. Use --nw to run without one.");
    } else {
        putErrorLine("Cannot open the display \"" + name.toStdString() +
                     "\". Use --nw to run without a window.");
    }
    return false;
}

/// Loads the configuration file. Without a window, a value that its key cannot hold ends the run
/// before it starts, unless --key replaces it; the window says it, and shows what its fields can
/// hold. Gives what the window is to say, or nothing when the run cannot start.
std::optional<std::vector<std::string>> loadConfiguration(ruxApp& app,
                                                          const t_commandLine& commandLine) {
    const t_fileCheck check = app.settingsStore().load();
    if (check.unreadable) {
        putErrorLine(*check.unreadable);
        return std::nullopt;
    }
    std::vector<std::string> bad;
    for (const t_fileCheck::t_badValue& value : check.badValues) {
        const auto& keys = commandLine.keys;
        if (std::none_of(keys.begin(), keys.end(),
                         [&value](const auto& entry) { return entry.first == value.key; })) {
            bad.push_back(value.text);
        }
    }
    if (!commandLine.window && !bad.empty()) {
        for (const std::string& text : bad) {
            putErrorLine(text);
        }
        return std::nullopt;
    }
    // A mistyped name would otherwise leave the run without all that the real file sets.
    if (const QString fileName = app.confFileName(); !QFileInfo::exists(fileName)) {
        bad.push_back(fileName.toStdString() +
                      " does not exist: the defaults and the --key values apply");
    }
    bad.insert(bad.end(), check.notes.begin(), check.notes.end());
    return bad;
}

} // namespace

int main(int argc, char* argv[]) {
    // A reader that goes away, as `| head` does, then fails the writes with EPIPE, which each
    // output reports, instead of ending the run at once.
    std::signal(SIGPIPE, SIG_IGN);
    // Before Qt takes its own options out of the arguments.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromUtf8(argv[i]);
    }
    const t_commandLine commandLine = t_commandLine::parse(arguments);
    if (!commandLine.usageError.empty()) {
        return failUsage(commandLine.usageError);
    }
    if (commandLine.help) {
        std::fputs(t_commandLine::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    const std::optional<t_keyValues> keys = checkedKeys(commandLine);
    if (!keys) {
        return EXIT_FAILURE;
    }
    if (!prepareDisplay(commandLine)) {
        return EXIT_FAILURE;
    }

    raiseOpenFileLimit();
    ruxApp app(argc, argv, commandLine.needsWidgets());
    app.setConfFileName(commandLine.confFileName);
    const std::optional<std::vector<std::string>> said = loadConfiguration(app, commandLine);
    if (!said) {
        return EXIT_FAILURE;
    }
    ruxSettings settings;
    for (const auto& [key, value] : *keys) {
        settings.setValue(key, value);
    }

    if (commandLine.window) {
        return runWindow(app, *said);
    }
    // With the log file that --key may have named.
    for (const std::string& note : *said) {
        app.slotOnce(toByteArray(note), true);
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
