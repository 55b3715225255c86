#include "corrections/corroutput.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "corrections/corrlines.h"
#include "support/qtbytes.h"

#include <cmath>

namespace {

constexpr double kMaxTimeOffsetSec = 600.0;

} // namespace

t_corrOutput::t_corrOutput(const QString& staID) : _staID(staID), _out(reportFailure) {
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
    for (const std::string& line : epoch.lines) {
        if (suspicious) {
            emit newMessage("suspicious correction: " + _staID.toLatin1() + ' ' + toByteArray(line),
                            false);
        } else {
            emit newCorrLine(QString::fromStdString(line), _staID, coTime);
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
    if (_out.open(fileName, _history.modeFor(period, settings.outputMode()))) {
        _history.noteOpened(period);
    }
}
