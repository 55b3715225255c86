/*
 * Merges observation files into one output in order of time, and navigation files into another.
 * run() settles the files and options first, then does the observations and after them the
 * ephemerides. For the observations, mergeEpochs() picks the earliest pending epoch among the open
 * sources, take() drops repeated times and passes the rest to the thinner, and the thinner feeds
 * the output. The members for the last time, the last header and the epoch count carry over from
 * epoch to epoch and are not reset, so an object serves one run.
 */
#include "reqc/reqcedit.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "output/rnxnavfile.h"
#include "output/rnxobsfile.h"
#include "reqc/epochthinner.h"
#include "support/numbertext.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

/// The fields that can be renamed, by the end of their two settings keys.
constexpr std::pair<const char*, std::string t_rnxObsHeader::*> kNames[] = {
    {"MarkerName", &t_rnxObsHeader::markerName},
    {"AntennaName", &t_rnxObsHeader::antennaName},
    {"ReceiverName", &t_rnxObsHeader::receiverType},
};

/// One byte for each character, so that a header's columns hold.
std::string headerText(const QString& text) {
    // In Latin-1 an "ü" takes one byte, where UTF-8 would take two and shift the columns behind
    // it. Characters outside Latin-1 are lost. editRnxObsHeader() reads names back with
    // fromLatin1() to match.
    return text.toLatin1().toStdString();
}

std::string timeText(const ruxTime& time) {
    return time.datestr() + ' ' + time.timestr(0);
}

/// Empty when the step has no input or no output, and is left out.
QString outputPath(const QStringList& inputNames, QString outputName) {
    // The name is a copy, so the member keeps the text as the user gave it, and logOptions() shows
    // that.
    expandEnvVar(outputName);
    return inputNames.isEmpty() ? QString() : outputName;
}

} // namespace

t_reqcEdit::t_reqcEdit(QObject* parent) : t_reqcWorker(parent) {
    const ruxSettings settings;
    _outObsFileName = settings.text("reqcOutObsFile");
    _outNavFileName = settings.text("reqcOutNavFile");
    // Two output versions exist: a setting of 3 or more gives version 3, anything lower gives
    // version 2.
    _rnxVersion = settings.integer("reqcRnxVersion") > 2 ? kRnxVersion3 : kRnxVersion2;
    _samplingRate = settings.integer("reqcSampling");
    _begTime = ruxTime(settings.text("reqcStartDateTime").toStdString());
    _endTime = ruxTime(settings.text("reqcEndDateTime").toStdString());

    const ruxApp& app = *ruxApp::instance();
    const std::string runBy = headerText(settings.text("reqcRunBy"));
    _origin = {app.pgmName(), runBy.empty() ? app.userName() : runBy,
               headerText(settings.text("reqcComment"))};
    for (const auto& [name, field] : kNames) {
        // For "MarkerName" the keys are reqcOldMarkerName and reqcNewMarkerName.
        _renamings.push_back({field, settings.text(QString("reqcOld") + name),
                              settings.text(QString("reqcNew") + name)});
    }
}

t_reqcEdit::~t_reqcEdit() {
    // This has to happen here and not in the base class, whose destructor runs when the members
    // that run() uses are already gone.
    stopAndWait();
}

void t_reqcEdit::run() {
    const QString obsOutput = outputPath(_obsFileNames, _outObsFileName);
    const QString navOutput = outputPath(_navFileNames, _outNavFileName);
    // This opens the log, so it comes before logOptions() and the checks below, whose messages go
    // there.
    if (!prepareFiles({obsOutput, navOutput})) {
        return;
    }
    logOptions();
    if (!hasInputs()) {
        return;
    }
    if (obsOutput.isEmpty() && navOutput.isEmpty()) {
        fail(noOutputReason());
        return;
    }
    // The window applies to observations only, so a reversed one does not matter when just
    // navigation files are written. Equal times pass and leave a window of a single instant.
    if (!obsOutput.isEmpty() && _begTime.valid() && _endTime.valid() && _endTime < _begTime) {
        fail("The time window ends before it begins: reqcEndDateTime " + timeText(_endTime) +
             " is before reqcStartDateTime " + timeText(_begTime));
        return;
    }
    if (!obsOutput.isEmpty()) {
        editObservations(obsOutput);
    }
    // A failure with the observations does not keep the navigation files from being merged, but an
    // interruption does, and it counts as a failure of the run.
    if (isInterruptionRequested()) {
        fail("The editing was interrupted");
    } else if (!navOutput.isEmpty()) {
        editEphemerides(navOutput);
    }
}

/// Why the edit would write nothing: none of the inputs that are given has its output.
std::string t_reqcEdit::noOutputReason() const {
    if (_outObsFileName.isEmpty() && _outNavFileName.isEmpty()) {
        return "No output file is given";
    }
    // Here at least one output name is set, but its kind has no input. With observation files as
    // input and only reqcOutNavFile set, for example, the observation files are the ones that lack
    // an output.
    return _obsFileNames.isEmpty() ? "No output file is given for the navigation files"
                                   : "No output file is given for the observation files";
}

/// Why the edit has written no epoch, which leaves no file behind.
std::string t_reqcEdit::noEpochReason(const QString& outputPath) const {
    std::string reason = "Nothing is written to " + outputPath.toStdString() + ": ";
    // The count covers epochs taken before thinning. If it is above zero, the window did hold
    // epochs and the sampling removed them all; otherwise the window or the files are the reason.
    if (_epochsInWindow > 0) {
        return reason + formatText("none of the %ld epochs falls on the sampling grid of %d s",
                                   _epochsInWindow, _samplingRate);
    }
    if (!_begTime.valid() && !_endTime.valid()) {
        return reason + "the observation files hold no epoch";
    }
    const std::string begin = _begTime.valid() ? timeText(_begTime) : "their start";
    const std::string end = _endTime.valid() ? timeText(_endTime) : "their end";
    return reason + "the observation files hold no epoch from " + begin + " to " + end;
}

void t_reqcEdit::logOptions() {
    const ruxApp& app = *ruxApp::instance();
    const std::pair<const char*, std::string> options[] = {
        {"Program", app.pgmName()},
        {"Run by", app.userName()},
        {"Date", dateTimeText(currentDateAndTimeUTC(), u"yyyy-MM-dd hh:mm:ss")},
        {"RINEX Version", formatText("%.2f", _rnxVersion)},
        {"Sampling", std::to_string(_samplingRate)},
        {"Start time", timeText(_begTime)},
        {"End time", timeText(_endTime)},
        {"Input Obs Files", _obsFileNames.join(',').toStdString()},
        {"Input Nav Files", _navFileNames.join(',').toStdString()},
        {"Output Obs File", _outObsFileName.toStdString()},
        {"Output Nav File", _outNavFileName.toStdString()},
    };
    const std::string rule(78, '-');
    log(rule);
    log("Concatenation of RINEX Observation and/or Navigation Files");
    log(rule);
    for (const auto& [label, value] : options) {
        // The longest labels, such as "Input Obs Files", have 15 characters, so the colons line
        // up.
        log(formatText("%-15s: %s", label, value.c_str()));
    }
    log(rule);
}

void t_reqcEdit::editObservations(const QString& outputPath) {
    t_rnxObsOutput output(reporter());
    t_epochThinner thinner(_samplingRate, output);
    // Declared outside the try block, so that the sources still open after an exception can be
    // reported below.
    std::vector<t_source> sources; // those open, in the order of their start
    try {
        mergeEpochs(outputPath, output, thinner, sources);
        if (output.failed()) {
            return;
        }
    } catch (const t_rnxError& error) {
        fail(std::string("Exception ") + error.what());
    }
    // This is also reached after an exception or an interruption, so the epochs taken up to then
    // are not held back. The sources left in the list are those that did not reach their end;
    // mergeEpochs() has already reported and removed the others.
    thinner.release();
    std::ranges::for_each(sources, [this](const t_source& source) { logLeftOut(source); });
    // An empty result gets its own reason only if nothing else explains it.
    if (!output.hasEpochs() && !failed() && !isInterruptionRequested()) {
        fail(noEpochReason(outputPath));
    }
    if (const std::string note = output.leftOutNote(); !note.empty()) {
        warn(note);
    }
}

/// Reads the files side by side. Each is opened once the stream reaches its start, and closed at
/// its end, so that only those that overlap are open at once.
void t_reqcEdit::mergeEpochs(const QString& outputPath, t_rnxObsOutput& output,
                             t_epochThinner& thinner, std::vector<t_source>& sources) {
    const std::vector<t_obsInput> inputs = initRnxObsFiles();
    // The first of several at the earliest time, which is that of the file that starts first.
    const auto earliest = [&] {
        // Every source in the list has an epoch, since one without is never added or is erased at
        // once. The dereference relies on that.
        return std::ranges::min_element(sources, {}, [](const t_source& s) { return s.epoch->tt; });
    };
    const auto isDue = [&](const t_obsInput& input) {
        const auto first = earliest();
        // With no source open, the next file is due however long the gap. Otherwise it is due once
        // its start is not after the earliest pending epoch: a file starting at 00:30 is opened
        // when the others have reached 00:30, before that epoch is taken. The caller asks again
        // after each opening, as the new source may hold the earliest epoch.
        return first == sources.end() || input.startTime <= first->epoch->tt;
    };
    std::size_t next = 0;
    while (!isInterruptionRequested()) { // at an interruption, with what the thinner holds
        while (next < inputs.size() && isDue(inputs[next])) {
            t_source source = openSource(inputs[next], static_cast<int>(next), output, outputPath);
            ++next;
            // A file without an epoch in the window is closed here, when the source goes out of
            // scope.
            if (source.epoch != nullptr) {
                sources.push_back(std::move(source));
            }
        }
        const auto source = earliest();
        // An empty list makes every remaining file due, so at this point all inputs have been
        // opened and used up.
        if (source == sources.end()) {
            return;
        }
        take(*source, thinner);
        if (output.failed()) {
            return;
        }
        // Only after take(), because this replaces the epoch that take() works on. The report must
        // precede the erasure, which closes the file whose name it needs.
        advance(*source);
        if (source->epoch == nullptr) {
            logLeftOut(*source);
            sources.erase(source);
        }
    }
}

t_reqcEdit::t_source t_reqcEdit::openSource(const t_obsInput& input, int number,
                                            t_rnxObsOutput& output, const QString& outputPath) {
    log("Processing File: " + input.path.toStdString() + "  start: " + timeText(input.startTime));
    t_source source{std::make_unique<t_rnxObsFile>(input.path), nullptr, number};
    const std::string& markerName = source.file->header().markerName;
    // The inputs are sorted, so number 0 is the file that starts first, and the output takes its
    // header from it. The header is edited before the output is opened.
    if (number == 0) {
        _firstMarkerName = markerName;
        editRnxObsHeader(output.setHeader(source.file->header(), _rnxVersion));
        output.open(outputPath, _origin);
    } else if (markerName != _firstMarkerName) {
        warn("The marker name of " + input.path.toStdString() + ", \"" + markerName +
             "\", differs from the first file's, \"" + _firstMarkerName + '"');
    }
    advance(source);
    return source;
}

/// To the source's next epoch in the time window.
void t_reqcEdit::advance(t_source& source) {
    while ((source.epoch = source.file->nextEpoch()) != nullptr) {
        // Both ends of the window belong to it. The first epoch past the end finishes the source
        // without reading on, so a cut-short last epoch is logged only for files read to their
        // end.
        if (_endTime.valid() && source.epoch->tt > _endTime) {
            source.epoch = nullptr;
            return;
        }
        if (source.epoch->tt >= _begTime) {
            return;
        }
    }
    logIfCutShort(*source.file);
}

void t_reqcEdit::take(t_source& source, t_epochThinner& thinner) {
    // After 10:00:00 has been taken, a second epoch of 10:00:00 or one of 09:59:59 is counted as
    // left out, while 10:00:01 passes. The time is noted even if the thinner later drops the
    // epoch.
    if (_lastTaken.valid() && source.epoch->tt <= _lastTaken) {
        ++source.leftOut;
        return;
    }
    _lastTaken = source.epoch->tt;
    ++_epochsInWindow;
    const std::pair header(source.number, source.file->headerRevision());
    // The header goes along only when the source changes or its header was revised midway. For the
    // very first epoch _lastHeader is empty and differs from any pair, so the header is passed
    // then too.
    const bool isNew = std::exchange(_lastHeader, header) != header;
    thinner.put(*source.epoch, isNew ? &source.file->header() : nullptr);
}

void t_reqcEdit::logLeftOut(const t_source& source) {
    if (source.leftOut > 0) {
        warn(formatText("%ld epoch%s of %s left out: the output had reached their time",
                        source.leftOut, source.leftOut == 1 ? "" : "s",
                        source.file->fileName().toStdString().c_str()));
    }
}

void t_reqcEdit::editRnxObsHeader(t_rnxObsHeader& header) const {
    header.startTime = std::max(header.startTime, _begTime);
    // The interval is only ever raised: 1 s in the file with a sampling of 30 gives 30, while 30 s
    // with a sampling of 0 or 5 stays 30.
    header.interval = std::max<double>(header.interval, _samplingRate);
    for (const auto& [field, oldName, newName] : _renamings) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(oldName));
        const QString name = QString::fromLatin1((header.*field).c_str());
        // The old name has to match as a whole, so "TRM" does not match "TRM59800". It is also
        // checked on its own because the anchoring puts it in a group, which can turn an invalid
        // expression such as "a)(b" into a valid one. An invalid expression renames nothing, and
        // neither does an empty new name.
        const bool matches = oldName.isEmpty() || (QRegularExpression(oldName).isValid() &&
                                                   pattern.match(name).hasMatch());
        if (matches && !newName.isEmpty()) {
            header.*field = headerText(newName);
        }
    }
}

void t_reqcEdit::editEphemerides(const QString& outputPath) {
    const std::optional<t_ephs> ephs = readEphemerides();
    // readEphemerides() has reported the reason, and no output file has been made yet.
    if (!ephs) {
        return;
    }
    const auto holds = [&](t_eph::e_type type) {
        return std::ranges::count(*ephs, type, &t_eph::type) > 0;
    };
    t_rnxNavFile output(outputPath, t_rnxNavFile::outputFile);
    output.setGlonass(holds(t_eph::GLONASS));
    // A file of version 2 has room for one system.
    output.setVersion(output.glonass() && holds(t_eph::GPS) ? kRnxVersion3 : _rnxVersion);
    output.writeHeader(_origin);
    for (const t_ephPtr& eph : *ephs) {
        output.writeEph(*eph);
    }
    if (!output.close()) {
        fail(output.error());
    }
}
