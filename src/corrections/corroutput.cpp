#include "corrections/corroutput.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "corrections/corrlines.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxTimeOffsetSec = 600.0;

} // namespace

t_corrOutput::t_corrOutput(const QString& staID)
    : _staID(staID), _out(reportFailure),
      _suspicious("suspicious correction(s): " + staID.toStdString(), "epoch") {
    if (const QString folder = ruxSettings().directory("corrPath"); !folder.isEmpty()) {
        _fileNameSkl = folder + safeFileName(staID);
    }
    connect(this, &t_corrOutput::newCorrLine, ruxApp::instance(), &ruxApp::slotNewCorrLine);
    connect(this, &t_corrOutput::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);
}

void t_corrOutput::printLines(const t_corrEpoch& epoch) {
    if (!_fileNameSkl.isEmpty()) {
        reopen();
        for (const std::string& line : epoch.lines) {
            _out.write(line + '\n');
        }
        _out.flush();
    }

    const bool suspicious = std::abs(epoch.time - currentGPSTime()) > kMaxTimeOffsetSec;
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
    for (const std::string& line : epoch.lines) {
        emit newCorrLine(QString::fromStdString(line), _staID, coTime);
    }
    if (const std::optional<std::string> heldBack = _suspicious.due()) {
        emit newMessage(toByteArray(*heldBack), true);
    }
}

t_corrOutput::~t_corrOutput() {
    if (const std::optional<std::string> heldBack = _suspicious.rest()) {
        emit newMessage(toByteArray(*heldBack), true);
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
    if (_out.open(fileName, _history.modeFor(period, settings.outputMode()))) {
        _history.noteOpened(period);
    }
}
