/*
 * Gives the workers their input lists, the log and the record of failures. prepareFiles() comes
 * first in a run: it turns the given names into paths, refuses outputs that collide, and opens the
 * log. initRnxObsFiles() and readEphemerides() then work from those paths and report a file they
 * cannot read without giving up the others. Messages pass through log(), and failures also reach
 * noteFailure(), which keeps the first one.
 */
#include "reqc/reqcworker.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "output/rnxnavfile.h"
#include "output/rnxobsfile.h"
#include "reqc/filelist.h"
#include "support/samefile.h"
#include "support/standarderror.h"

#include <algorithm>
#include <set>

namespace {

QStringList fileNames(const QString& key) {
    // Written by hand without quotes, the names reach the settings as a list.
    return ruxSettings().list(key).join(',').split(',', Qt::SkipEmptyParts);
}

} // namespace

// The log reports its own failures to noteFailure() and not to fail(), which would try to write to
// the failing log again.
t_reqcWorker::t_reqcWorker(QObject* parent)
    : QThread(parent), _obsFileNames(fileNames("reqcObsFile")),
      _navFileNames(fileNames("reqcNavFile")), _logFileName(ruxSettings().path("reqcOutLogFile")),
      _log([this](const std::string& reason) { noteFailure(reason); }) {}

void t_reqcWorker::stopAndWait() {
    // This only sets a flag, so the wait lasts until run() next checks it or ends.
    requestInterruption();
    wait();
}

bool t_reqcWorker::prepareFiles(QStringList outputs) {
    // The log goes to index 0, which the loop below uses to recognise it.
    outputs.prepend(_logFileName);
    _obsPaths = expandNames(_obsFileNames, outputs);
    _navPaths = expandNames(_navFileNames, outputs);

    std::vector<std::string> conflicts;
    for (int i = 0; i < outputs.size(); ++i) {
        QStringList others = outputs;
        const QString output = others.takeAt(i);
        // Patterns have already left the outputs out, so a conflict here comes from an input named
        // outright.
        if (isAmong(output, _obsPaths + _navPaths)) {
            conflicts.push_back("Cannot write " + output.toStdString() + ": it is also an input");
        } else if (isAmong(output, others)) {
            conflicts.push_back("Cannot write " + output.toStdString() + ": two outputs name it");
        } else if (i == 0 && !output.isEmpty()) {
            // Opening truncates the file, so it is done only once the log is known not to collide.
            // Conflicts of the other outputs are reported after the loop and so still get into the
            // log.
            _log.open(output, t_outputFile::e_mode::truncate);
        }
    }
    std::ranges::for_each(conflicts, reporter());
    return conflicts.empty();
}

bool t_reqcWorker::hasInputs() {
    if (_obsFileNames.isEmpty() && _navFileNames.isEmpty()) {
        fail("No input file is given");
        return false;
    }
    return true;
}

QStringList t_reqcWorker::expandNames(const QStringList& names, const QStringList& outputs) const {
    QStringList paths;
    for (QString name : names) {
        if (!isFilePattern(name)) {
            expandEnvVar(name);
            paths << name;
            continue;
        }
        for (const QString& path : matchingFiles(name)) {
            // A pattern such as *.rnx may also match the output of an earlier run, which is
            // skipped here rather than reported as a conflict.
            if (!isAmong(path, outputs) && !isFurtherOutput(path)) {
                paths << path;
            }
        }
    }
    return paths;
}

std::vector<t_reqcWorker::t_obsInput> t_reqcWorker::initRnxObsFiles() {
    // Names without a pattern are always kept, so the list is empty only if patterns matched
    // nothing usable.
    if (_obsPaths.isEmpty() && !_obsFileNames.isEmpty()) {
        fail("No observation file matches " + _obsFileNames.join(',').toStdString());
    }
    // The files are not kept open: there may be more of them than a process may hold.
    std::vector<t_obsInput> inputs;
    for (const QString& path : std::as_const(_obsPaths)) {
        try {
            inputs.push_back({path, t_rnxObsFile(path).header().startTime});
        } catch (const t_rnxError& error) {
            fail(error.what()); // which names the file
        }
    }
    // Files with the same start keep the order in which they were given.
    std::ranges::stable_sort(inputs, {}, &t_obsInput::startTime);
    return inputs;
}

std::optional<t_reqcWorker::t_ephs> t_reqcWorker::readEphemerides() {
    if (_navPaths.isEmpty() && !_navFileNames.isEmpty()) {
        fail("No navigation file matches " + _navFileNames.join(',').toStdString());
    }
    t_ephs ephs;
    std::set<std::pair<t_prn, ruxTime>> known;
    bool anyRead = false;
    for (const QString& path : std::as_const(_navPaths)) {
        const t_rnxNavFile file(path, t_rnxNavFile::inputFile);
        if (!file.error().empty()) {
            fail(file.error());
            continue;
        }
        anyRead = true;
        std::ranges::copy_if(file.ephs(), std::back_inserter(ephs), [&](const t_ephPtr& eph) {
            // The insertion succeeds only for the first record of a satellite and time of clock.
            // The set spans all files, so a repeat in a later file is dropped too.
            return known.emplace(eph->prn(), eph->TOC()).second;
        });
    }
    std::ranges::stable_sort(ephs, {}, &t_eph::TOC);
    // Files that were read but hold no records give an empty list, which differs from nothing at
    // all.
    return anyRead ? std::optional(std::move(ephs)) : std::nullopt;
}

void t_reqcWorker::log(const std::string& line) {
    _log.writeNow(line + '\n');
}

void t_reqcWorker::warn(const std::string& line) {
    log(line);
    if (ruxApp::instance()->mode() == ruxApp::batchMode) {
        putErrorLine(line);
    }
}

void t_reqcWorker::logIfCutShort(const t_rnxObsFile& file) {
    if (file.wasCutShort()) {
        log("The last epoch of " + file.fileName().toStdString() + " is cut short and left out");
    }
}

void t_reqcWorker::fail(const std::string& reason) {
    log(reason);
    noteFailure(reason);
}

t_reporter t_reqcWorker::reporter() {
    return [this](const std::string& reason) { fail(reason); };
}

void t_reqcWorker::noteFailure(const std::string& reason) {
    // Later reasons leave the first one in place, but the application is told of each.
    if (_firstFailure.empty()) {
        _firstFailure = reason;
    }
    ruxApp::instance()->noteFailure(reason);
}
