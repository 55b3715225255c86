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
    return text.toLatin1().toStdString();
}

std::string timeText(const ruxTime& time) {
    return time.datestr() + ' ' + time.timestr(0);
}

/// Empty when the step has no input or no output, and is left out.
QString outputPath(const QStringList& inputNames, QString outputName) {
    expandEnvVar(outputName);
    return inputNames.isEmpty() ? QString() : outputName;
}

} // namespace

t_reqcEdit::t_reqcEdit(QObject* parent) : t_reqcWorker(parent) {
    const ruxSettings settings;
    _outObsFileName = settings.text("reqcOutObsFile");
    _outNavFileName = settings.text("reqcOutNavFile");
    _rnxVersion = settings.integer("reqcRnxVersion") > 2 ? kRnxVersion3 : kRnxVersion2;
    _samplingRate = settings.integer("reqcSampling");
    _begTime = ruxTime(settings.text("reqcStartDateTime").toStdString());
    _endTime = ruxTime(settings.text("reqcEndDateTime").toStdString());

    const ruxApp& app = *ruxApp::instance();
    const std::string runBy = headerText(settings.text("reqcRunBy"));
    _origin = {app.pgmName(), runBy.empty() ? app.userName() : runBy,
               headerText(settings.text("reqcComment"))};
    for (const auto& [name, field] : kNames) {
        _renamings.push_back({field, settings.text(QString("reqcOld") + name),
                              settings.text(QString("reqcNew") + name)});
    }
}

t_reqcEdit::~t_reqcEdit() {
    stopAndWait();
}

void t_reqcEdit::run() {
    const QString obsOutput = outputPath(_obsFileNames, _outObsFileName);
    const QString navOutput = outputPath(_navFileNames, _outNavFileName);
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
    if (!obsOutput.isEmpty() && _begTime.valid() && _endTime.valid() && _endTime < _begTime) {
        fail("The time window ends before it begins: reqcEndDateTime " + timeText(_endTime) +
             " is before reqcStartDateTime " + timeText(_begTime));
        return;
    }
    if (!obsOutput.isEmpty()) {
        editObservations(obsOutput);
    }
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
    return _obsFileNames.isEmpty() ? "No output file is given for the navigation files"
                                   : "No output file is given for the observation files";
}

/// Why the edit has written no epoch, which leaves no file behind.
std::string t_reqcEdit::noEpochReason(const QString& outputPath) const {
    std::string reason = "Nothing is written to " + outputPath.toStdString() + ": ";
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
        log(formatText("%-15s: %s", label, value.c_str()));
    }
    log(rule);
}

void t_reqcEdit::editObservations(const QString& outputPath) {
    t_rnxObsOutput output(reporter());
    t_epochThinner thinner(_samplingRate, output);
    try {
        bool isFirst = true;
        for (const auto& [path, startTime] : initRnxObsFiles()) {
            log("Processing File: " + path.toStdString() + "  start: " + timeText(startTime));
            t_rnxObsFile input(path);
            if (std::exchange(isFirst, false)) {
                editRnxObsHeader(output.setHeader(input.header(), _rnxVersion));
                output.open(outputPath, _origin);
            }
            copyEpochs(input, thinner);
            if (output.failed()) {
                return;
            }
            if (isInterruptionRequested()) {
                break; // with what the thinner holds
            }
        }
    } catch (const t_rnxError& error) {
        fail(std::string("Exception ") + error.what());
    }
    thinner.release();
    if (!output.hasEpochs() && !failed() && !isInterruptionRequested()) {
        fail(noEpochReason(outputPath));
    }
    if (const std::string note = output.leftOutNote(); !note.empty()) {
        warn(note);
    }
}

void t_reqcEdit::editRnxObsHeader(t_rnxObsHeader& header) const {
    header.startTime = std::max(header.startTime, _begTime);
    header.interval = std::max<double>(header.interval, _samplingRate);
    for (const auto& [field, oldName, newName] : _renamings) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(oldName));
        const QString name = QString::fromLatin1((header.*field).c_str());
        const bool matches = oldName.isEmpty() || (QRegularExpression(oldName).isValid() &&
                                                   pattern.match(name).hasMatch());
        if (matches && !newName.isEmpty()) {
            header.*field = headerText(newName);
        }
    }
}

void t_reqcEdit::copyEpochs(t_rnxObsFile& input, t_epochThinner& thinner) {
    std::optional<int> knownRevision;
    while (t_rnxEpo* epoch = input.nextEpoch()) {
        if ((_endTime.valid() && epoch->tt > _endTime) || isInterruptionRequested()) {
            return;
        }
        if (epoch->tt >= _begTime) {
            ++_epochsInWindow;
            const int revision = input.headerRevision();
            const bool isNew = std::exchange(knownRevision, revision) != revision;
            thinner.put(*epoch, isNew ? &input.header() : nullptr);
        }
    }
    logIfCutShort(input);
}

void t_reqcEdit::editEphemerides(const QString& outputPath) {
    const std::optional<t_ephs> ephs = readEphemerides();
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
