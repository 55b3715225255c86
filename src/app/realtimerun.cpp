#include "app/realtimerun.h"

#include "app/ruxapp.h"
#include "app/ruxrawfile.h"
#include "app/ruxsettings.h"
#include "app/version.h"
#include "output/ruxcaster.h"
#include "retrieval/ruxgetthread.h"
#include "support/broadcastport.h"
#include "upload/cmbentry.h"
#include "upload/ruxephuploadcaster.h"
#include "upload/uploadentry.h"

#include <QFile>

namespace {

/// By their places alone, since a row may hold a password.
void reportUnusableRows(const char* key, QString (*problemOf)(const QString&)) {
    const QStringList rows = ruxSettings().list(key);
    for (int row = 0; row < rows.size(); ++row) {
        if (const QString problem = problemOf(rows[row]); !problem.isEmpty()) {
            ruxApp::instance()->slotOnce(
                QString("%1 row %2: %3, not used").arg(key).arg(row + 1).arg(problem).toUtf8(),
                true);
        }
    }
}

} // namespace

t_realTimeRun::t_realTimeRun() : _ephUpload(std::make_unique<ruxEphUploadCaster>()) {
    const ruxSettings settings;
    ruxApp& app = *ruxApp::instance();
    _caster = std::make_unique<ruxCaster>(settings.text("outFile"), settings.integer("outPort"));
    app.setPort(settings.integer("outEphPort"));
    app.setPortCorr(settings.integer("corrPort"));
    app.initCombination();
    app.slotOnce("========== Start " RUX_NAME " v" RUX_VERSION " =========", true);
    reportUnusableRows("uploadMountpointsOut", &t_uploadEntry::problemOf);
    reportUnusableRows("combineStreams", &t_cmbEntry::problemOf);
}

t_realTimeRun::~t_realTimeRun() {
    // Every port that closes from here on has its clients served side by side, within one limit.
    const t_portDrain ports;
    _ephUpload->requestStop();
    _caster.reset();
    // The streams' last ephemerides and corrections are still in the queue.
    QCoreApplication::sendPostedEvents(ruxApp::instance(), QEvent::MetaCall);
    ruxApp::instance()->stopCombination();
    ruxApp::instance()->closePorts();
}

void t_realTimeRun::replay(const QString& fileName) {
    auto rawFile =
        std::make_unique<ruxRawFile>(QFile::encodeName(fileName), "", ruxRawFile::inputFile);
    _caster->addGetThread(std::make_unique<ruxGetThread>(std::move(rawFile))).run();
}
