#include "app/ruxapp.h"

#include "app/corrbuffer.h"
#include "app/ephemerishub.h"
#include "app/logfile.h"
#include "app/ruxrawfile.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "app/settingsstore.h"
#include "app/version.h"
#include "ppp/ruxpppclient.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"
#include "support/standarderror.h"
#include "upload/ruxcomb.h"

#include <QDir>
#include <QFileOpenEvent>
#include <QNetworkSession>
#include <QTimer>

#include <clocale>

namespace {

/// How often the guard is asked for what it held back, when no message comes.
constexpr std::chrono::seconds kGuardCheckInterval{1};

/// The arguments that make Qt run without a display. It keeps references to both.
struct t_offscreenArguments {
    char program[4] = "rux";
    char option[10] = "-platform";
    char platform[10] = "offscreen";
    std::array<char*, 4> values = {};
    int count = 0;
};
t_offscreenArguments offscreenArguments;

/// Qt's own messages take the way of every other line on standard error.
void putQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    putErrorLine(qFormatLogMessage(type, context, text).toStdString());
    if (type == QtFatalMsg) {
        standardError().finish(); // Qt aborts next
    }
}

/// Even without a display Qt looks for a desktop session, and warns when there is none.
void dropWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtWarningMsg) {
        putQtMessage(type, context, text);
    }
}

char** offscreenArgv() {
    qInstallMessageHandler(dropWarnings);
    t_offscreenArguments& arguments = offscreenArguments;
    arguments.values = {arguments.program, arguments.option, arguments.platform, nullptr};
    arguments.count = 3;
    return arguments.values.data();
}

std::string headerField(std::string_view text) {
    std::string field;
    appendField(field, text, 20);
    return field;
}

/// Qt registers this type when a socket first connects, and warns "Type conversion already
/// registered" when two threads do so at once. So the main thread does it before any other starts.
void registerNetworkTypes() {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qRegisterMetaType<QSharedPointer<QNetworkSession>>();
    QT_WARNING_POP
}

void printError(const std::string& reason) {
    putErrorLine(reason);
}

} // namespace

ruxApp::ruxApp(int& argc, char* argv[], bool GUIenabled)
    : QApplication(GUIenabled ? argc : offscreenArguments.count,
                   GUIenabled ? argv : offscreenArgv()),
      _GUIenabled(GUIenabled), _pgmName(headerField(RUX_NAME " " RUX_VERSION)),
      _userName(headerField(asText(qgetenv("USER")))),
      _settings(std::make_unique<t_settingsStore>()) {
    qInstallMessageHandler(putQtMessage);
    // Qt has just taken over the user's locale, in which printf may write "3,00".
    std::setlocale(LC_NUMERIC, "C");
    registerNetworkTypes();

    setApplicationName(RUX_NAME);
    setOrganizationName("VKT");
    setOrganizationDomain("vkt.example");
    setConfFileName({});

    _log = std::make_unique<t_logFile>([this](const std::string& reason) {
        _failed = true;
        printError(reason);
    });

    const auto portReport = [this](const std::string& text) {
        slotMessage(toByteArray("ruxApp: " + text), true);
    };
    _ephemerides = std::make_unique<t_ephemerisHub>(portReport);
    _corrs = std::make_unique<t_corrBuffer>(portReport);
    connect(_corrs.get(), &t_corrBuffer::newCorrections, this, &ruxApp::newCorrections);
    standardError().setReporter([this](const std::string& text) { logOnly(text); });
    // Says what the guard held back once its minute is over, also when no other message comes;
    // and gives standard error's reader what waits for it.
    auto* guardCheck = new QTimer(this);
    connect(guardCheck, &QTimer::timeout, this, [this] {
        writeSummaries(_guard.due());
        standardError().serve();
    });
    guardCheck->start(kGuardCheckInterval);
}

ruxApp::~ruxApp() {
    _ephemerides->closeFiles();
    for (const std::string& heldBack : _overagedCorrections.rest()) {
        slotMessage(toByteArray(heldBack), true);
    }
    stopCombination();
    // Before the guard's last summaries, which the count of lines that standard error's reader
    // did not take goes through.
    standardError().finish();
    standardError().setReporter({});
    writeSummaries(_guard.rest());
    setReplayTime({});
}

void ruxApp::setConfFileName(const QString& fileName) {
    _settings->setFileName(fileName.isEmpty()
                               ? QDir::homePath() + "/.config/" + organizationName() + '/' +
                                     applicationName() + ".rux"
                               : fileName);
}

QString ruxApp::confFileName() const {
    return _settings->fileName();
}

void ruxApp::slotMessage(const QByteArray& msg, bool showOnScreen) {
    say(asText(msg), showOnScreen ? shownReach : hiddenReach);
}

void ruxApp::slotResult(const QByteArray& msg, bool showOnScreen) {
    write(asText(msg), showOnScreen ? shownReach : hiddenReach);
}

void ruxApp::slotOnce(const QByteArray& msg, bool showOnScreen) {
    write(asText(msg), showOnScreen ? shownReach : hiddenReach);
}

void ruxApp::logOnly(std::string_view message) {
    say(message, logOnlyReach);
}

void ruxApp::warn(std::string_view message) {
    say(message, warningReach);
}

void ruxApp::say(std::string_view message, e_reach reach) {
    std::vector<t_messageGuard::t_summary> due;
    const bool passes = _guard.pass(message, reach, due);
    writeSummaries(due);
    if (passes) {
        write(message, reach);
    }
}

void ruxApp::write(std::string_view message, e_reach reach) {
    // Without a window, what it would show is all that an operator sees.
    _log->write(message, reach == shownReach && _mode != windowMode);
    if (reach != logOnlyReach) {
        emit newMessage(toByteArray(message), reach >= shownReach);
    }
    if (reach == warningReach && _mode != windowMode) {
        printError(std::string(message));
    }
}

void ruxApp::writeSummaries(const std::vector<t_messageGuard::t_summary>& summaries) {
    for (const t_messageGuard::t_summary& summary : summaries) {
        write(summary.text, static_cast<e_reach>(summary.level));
    }
}

void ruxApp::noteFailure(const std::string& reason) {
    noteFailure();
    if (_mode != windowMode) {
        printError(reason);
    }
}

void ruxApp::closePorts() {
    _ephemerides->closePort();
    _corrs->closePort();
}

void ruxApp::setPort(int port) {
    if (port != 0) {
        _ephemerides->listen(port);
    }
}

void ruxApp::slotNewGPSEph(const gpsephemeris& gpseph) {
    emit newEphGPS(gpseph);
    _ephemerides->put(gpseph);
}

void ruxApp::slotNewGlonassEph(const glonassephemeris& glonasseph) {
    emit newEphGlonass(glonasseph);
    _ephemerides->put(glonasseph);
}

void ruxApp::slotNewGalileoEph(const galileoephemeris& galileoeph, const QString& staID) {
    emit newEphGalileo(galileoeph);
    _ephemerides->put(galileoeph, staID);
}

void ruxApp::setPortCorr(int port) {
    if (port != 0) {
        _corrs->listen(port);
    }
}

void ruxApp::initCombination() {
    _comb = std::make_unique<ruxComb>();
    if (_comb->nStreams() < 1) {
        stopCombination();
    }
}

void ruxApp::stopCombination() {
    _comb.reset();
}

void ruxApp::slotNewCorrLine(const QString& line, const QString& staID, long coTime) {
    if (_comb) {
        _comb->processCorrLine(staID, line);
    }
    // A line that is too late for the buffer may well have served the combination.
    const auto age = _corrs->add(line + ' ' + staID, coTime);
    // A stream that lags behind "corrTime" is late with every line.
    const std::optional<std::string> report =
        _overagedCorrections.report(staID, age && !_comb, [&] {
            return staID.toStdString() +
                   ": Correction for one sat neglected because overaged by  " +
                   std::to_string(*age) + " sec";
        });
    if (report) {
        slotMessage(toByteArray(*report), true);
    }
}

void ruxApp::writeRawData(const QByteArray& data, const QByteArray& staID,
                          const QByteArray& format) {
    const std::scoped_lock lock(_rawFileMutex);
    if (!_rawFile) {
        const QString fileName = ruxSettings().text("rawOutFile");
        if (fileName.isEmpty()) {
            return;
        }
        _rawFile = std::make_unique<ruxRawFile>(QFile::encodeName(fileName), staID,
                                                ruxRawFile::outputFile);
    }
    _rawFile->writeRawData(data, staID, format);
}

void ruxApp::setPppClient(ruxPPPclient* client) {
    const std::scoped_lock lock(_pppClientMutex);
    _pppClient = client;
}

void ruxApp::clearPppClient(const ruxPPPclient* client) {
    const std::scoped_lock lock(_pppClientMutex);
    if (_pppClient == client) {
        _pppClient = nullptr;
    }
}

void ruxApp::sendToPppClient(const QList<QString>& lines) {
    const std::scoped_lock lock(_pppClientMutex);
    if (_pppClient != nullptr) {
        _pppClient->slotNewCorrections(lines);
    }
}

void ruxApp::getGlonassSlotNums(std::span<int, kNumGlonassSlots> channels) const {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (const int known = _glonassSlotNums[i]; known != 0) {
            channels[i] = known;
        }
    }
}

void ruxApp::storeGlonassSlotNums(std::span<const int, kNumGlonassSlots> channels) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (channels[i] != 0 && channels[i] != _glonassSlotNums[i]) {
            _glonassSlotNums[i] = channels[i];
        }
    }
}

bool ruxApp::event(QEvent* event) {
    if (event->type() == QEvent::FileOpen) {
        setConfFileName(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return QApplication::event(event);
}

void reportFailure(const std::string& reason) {
    ruxApp& app = *ruxApp::instance();
    app.warn(reason);
    app.noteFailure();
}

#ifdef __SANITIZE_ADDRESS__
// Qt's offscreen platform never frees its screen, which would fail every run without a display.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
