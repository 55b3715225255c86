#include "corrections/corroutput.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "corrections/corrlines.h"
#include "output/stationfilenames.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMaxTimeOffsetSec = 600.0;

} // namespace

t_corrOutput::t_corrOutput(const QString& staID)
    : _staID(staID), _out(reportFailure),
      _suspicious("suspicious correction(s): " + staID.toStdString(), "epoch"),
      _repeated(staID.toStdString() + ": old or repeated correction(s)", "correction"),
      _notLater(staID.toStdString() + ": correction(s) not later than the last of the file",
                "correction") {
    const ruxSettings settings;
    if (const QString folder = settings.directory("corrPath"); !folder.isEmpty()) {
        _fileNameSkl =
            folder + stationFileNames(staID.toUtf8(), settings.list("mountPoints")).whole;
    }
    connect(this, &t_corrOutput::newCorrLine, ruxApp::instance(), &ruxApp::slotNewCorrLine);
    connect(this, &t_corrOutput::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);
}

void t_corrOutput::printLines(const t_corrEpoch& epoch) {
    const bool suspicious = std::abs(epoch.time - currentGPSTime()) > kMaxTimeOffsetSec;
    const bool toFile = !_fileNameSkl.isEmpty();
    if (toFile) {
        reopen();
    }
    sortOut(epoch.lines, suspicious, toFile);
    if (toFile) {
        for (std::size_t i = 0; i < epoch.lines.size(); ++i) {
            if (_fate[i] & kToFile) {
                _out.write(epoch.lines[i] + '\n');
            }
        }
        _out.flush();
    }

    const long coTime = epochKey(epoch.time.gpsw(), epoch.time.gpssec());
    if (suspicious && !epoch.lines.empty()) {
        // Told by its first correction, which carries the time; a line of "!" only counts them.
        const auto first = std::ranges::find_if(
            epoch.lines, [](const std::string& line) { return !line.starts_with('!'); });
        const std::string& shown = first == epoch.lines.end() ? epoch.lines.front() : *first;
        const std::optional<std::string> complaint = _suspicious.count(
            [&] { return "suspicious correction: " + _staID.toStdString() + ' ' + shown; });
        if (complaint) {
            emit newMessage(toByteArray(*complaint), true);
        }
        return;
    }
    for (std::size_t i = 0; i < epoch.lines.size(); ++i) {
        if (_fate[i] & kPassedOn) {
            emit newCorrLine(QString::fromStdString(epoch.lines[i]), _staID, coTime);
        }
    }
    for (t_pacedReport* report : {&_suspicious, &_repeated, &_notLater}) {
        if (const std::optional<std::string> heldBack = report->due()) {
            emit newMessage(toByteArray(*heldBack), true);
        }
    }
}

/// Decides where each line goes. A line that this stream gave before, or an older one of its kind,
/// goes nowhere; one not later than the last of its kind in the file goes only to the application.
/// Lines far from the current time go only to the file, and are kept out of the stream's order so
/// that one wild date does not hold back what follows. A comment goes with the lines behind it.
void t_corrOutput::sortOut(const std::vector<std::string>& lines, bool suspicious, bool toFile) {
    _fate.assign(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with('!')) {
            continue;
        }
        if (!suspicious && !_passedOn.takes(line)) {
            skip(_repeated,
                 [&] { return _staID.toStdString() + ": old or repeated correction " + line; });
            continue;
        }
        _fate[i] = suspicious ? 0 : kPassedOn;
        // Nor does such a line hold back the file's later lines of its kind.
        if (toFile && (suspicious ? _filed.isLater(line) : _filed.takes(line))) {
            _fate[i] |= kToFile;
        } else if (toFile) {
            skip(_notLater, [&] {
                return _staID.toStdString() + ": correction " + line +
                       " not later than the last of " + _out.path().toStdString() + ", skipped";
            });
        }
    }
    std::uint8_t behind = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].starts_with('!')) {
            _fate[i] = std::exchange(behind, 0);
        } else {
            behind |= _fate[i];
        }
    }
}

template <typename Text>
void t_corrOutput::skip(t_pacedReport& report, const Text& text) {
    if (const std::optional<std::string> line = report.count(text)) {
        emit newMessage(toByteArray(*line), true);
    }
}

t_corrOutput::~t_corrOutput() {
    for (t_pacedReport* report : {&_suspicious, &_repeated, &_notLater}) {
        if (const std::optional<std::string> heldBack = report->rest()) {
            emit newMessage(toByteArray(*heldBack), true);
        }
    }
}

void t_corrOutput::reopen() {
    const ruxSettings settings;
    const QDateTime now = currentDateAndTimeGPS();
    const t_filePeriod period = filePeriod(now, settings.text("corrIntr"));
    const QString fileName =
        _claim.takeNumbered(_fileNameSkl) + datedNamePart(now.date(), period) + 'C';
    if (_out.isOpen() && fileName == _out.path()) {
        return;
    }
    _filed.clear();
    if (_out.open(fileName, _history.modeFor(period, settings.outputMode()))) {
        _history.noteOpened(period);
        _out.trimTail([this](std::string_view tail) {
            _filed.adoptTail(tail);
            return tornCorrLine(tail);
        });
    }
}
