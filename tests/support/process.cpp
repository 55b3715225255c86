/*
 * Runs a program in the background with its output going to files, then hands back its exit status
 * and what it wrote. The constructor starts it, wait() collects the result and the destructor
 * kills whatever still runs. runProcess() does all that in one expression, and runRux() and
 * replay() are built on it.
 */
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kHangLimitMs = 240'000;

} // namespace

t_process::t_process(const QString& program, const QStringList& arguments,
                     const QStringList& environment, const t_standardPaths& paths) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Removed before the entries are added, so that a test can still set one of them itself.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        variables.remove(name);
    }
    for (const QString& entry : environment) {
        // The second section runs to the end of the entry, so "A=b=c" sets A to "b=c".
        variables.insert(entry.section('=', 0, 0), entry.section('=', 1));
    }
    _process.setProcessEnvironment(variables);
    // Files, since nobody empties a pipe while the test does something else.
    _process.setStandardInputFile(QProcess::nullDevice());
    _process.setStandardOutputFile(paths.output.isEmpty() ? _output.path("out") : paths.output);
    _process.setStandardErrorFile(paths.error.isEmpty() ? _output.path("err") : paths.error);
    _process.start(program, arguments);
    EXPECT_TRUE(_process.waitForStarted()) << "cannot start " << program.toStdString();
}

t_process::~t_process() {
    // After a hang, wait() returns with the program still running, and it ends here.
    _process.kill();
    _process.waitForFinished();
}

void t_process::sendSignal(int signal) const {
    // pid() is 0 when nothing runs, and kill() with 0 would signal the test's own process group.
    if (pid() > 0) {
        ::kill(static_cast<pid_t>(pid()), signal);
    }
}

t_processResult t_process::wait() {
    _process.waitForFinished(kHangLimitMs);
    // After a hang the state is still Running. A failed start leaves NotRunning and NormalExit
    // behind, so the error has to be checked as well.
    const bool exited = _process.state() == QProcess::NotRunning &&
                        _process.error() != QProcess::FailedToStart &&
                        _process.exitStatus() == QProcess::NormalExit;
    t_processResult result = {exited ? _process.exitCode() : -1, _output.read("out"),
                              _output.read("err")};
    // A sanitizer exits with status 1, which a test of a failure would take for the expected one.
    EXPECT_EQ(countOf(result.err, "Sanitizer") + countOf(result.err, "runtime error:"), 0)
        << result.err;
    return result;
}

t_processResult t_process::interrupt() {
    sendSignal(SIGINT);
    return wait();
}

t_processResult runProcess(const QString& program, const QStringList& arguments,
                           const QStringList& environment) {
    return t_process(program, arguments, environment).wait();
}

QString ruxProgram() {
    return RUX_PROGRAM;
}

QStringList ruxArguments(const t_tempDir& dir, const t_keys& keys) {
    QStringList arguments = {"--nw", "--conf", dir.path("rux.conf")};
    for (const auto& [key, value] : keys) {
        arguments << "--key" << key << value;
    }
    return arguments;
}

t_processResult runRux(const t_tempDir& dir, const t_keys& keys) {
    return runProcess(ruxProgram(), ruxArguments(dir, keys));
}

t_processResult replay(const t_tempDir& dir, const QString& rawFile, const t_keys& keys) {
    return runProcess(ruxProgram(), ruxArguments(dir, keys) << "--file" << rawFile);
}
