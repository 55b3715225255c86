#include "support/script.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <mutex>
#include <set>

namespace {

/// Empty when the script can be started.
std::string whyNotExecutable(const QFileInfo& file) {
    if (file.filePath().isEmpty()) {
        return "no such program in PATH";
    }
    if (!file.exists()) {
        return "No such file or directory";
    }
    if (!file.isFile()) {
        return "it is no file";
    }
    return file.isExecutable() ? std::string() : "it is not executable";
}

std::mutex failingMutex;
std::set<QString> failing; ///< the scripts whose last start failed

} // namespace

std::string startScript(const QString& script, const QStringList& arguments) {
    // nohup itself always starts, so look for the script the way it will.
    const QFileInfo file(script.contains('/') ? script : QStandardPaths::findExecutable(script));
    std::string reason = whyNotExecutable(file);
    if (reason.empty() && !QProcess::startDetached("nohup", QStringList{script} + arguments)) {
        reason = "nohup cannot be started";
    }
    const std::scoped_lock lock(failingMutex);
    if (reason.empty()) {
        failing.erase(script);
        return {};
    }
    return failing.insert(script).second ? reason : std::string();
}
