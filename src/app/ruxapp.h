#pragma once

#include "app/ruxconst.h"
#include "decoders/ephemerisrecords.h"
#include "support/messageguard.h"
#include "support/reportpace.h"

#include <QApplication>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class ruxPPPclient;
class ruxComb;
class ruxRawFile;
class t_corrBuffer;
class t_ephemerisHub;
class t_logFile;
class t_settingsStore;

/// The application object: a front for what the whole process shares.
///
/// docs/architecture.md gives the order of the locks.
class ruxApp : public QApplication {
    Q_OBJECT

public:
    enum e_mode {
        windowMode,
        noWindowMode, ///< live streams without a window
        batchMode,    ///< a replay, or work on files without a window
    };

    /// Without `GUIenabled` no display is needed, and Qt is not given the arguments.
    ruxApp(int& argc, char* argv[], bool GUIenabled);
    ~ruxApp() override;

    static ruxApp* instance() { return static_cast<ruxApp*>(QCoreApplication::instance()); }

    void setMode(e_mode mode) { _mode = mode; }
    e_mode mode() const { return _mode; }
    bool GUIenabled() const { return _GUIenabled; }
    void setMainWindow(QWidget* window) { _mainWindow = window; }
    QWidget* mainWindow() const { return _mainWindow; }

    /// For "PGM / RUN BY / DATE" lines: exactly 20 bytes each.
    const std::string& pgmName() const { return _pgmName; }
    const std::string& userName() const { return _userName; }

    /// The empty name gives ~/.config/VKT/RUX.rux. The settings are not loaded anew.
    void setConfFileName(const QString& fileName);
    QString confFileName() const;
    t_settingsStore& settingsStore() { return *_settings; }
    t_messageGuard& messageGuard() { return _guard; }

    /// Opens the port that serves the ephemerides; 0 changes nothing.
    void setPort(int port);
    /// Opens the port that serves the correction lines; 0 changes nothing.
    void setPortCorr(int port);
    /// Closes both, as the end of a run does.
    void closePorts();
    /// Starts to combine the correction streams that "combineStreams" names, if any.
    void initCombination();
    void stopCombination();

    // These may be called from any thread. Every message goes through the guard of repeats; see
    // slotMessage().

    /// Writes the log, but tells no window.
    void logOnly(std::string_view message);
    /// Writes the log and tells the window; without a window, standard error hears of it as well,
    /// also where there is a log. The run goes on.
    void warn(std::string_view message);
    /// Marks the run as failed, and says why on standard error unless there is a window.
    void noteFailure(const std::string& reason);
    /// Marks the run as failed, for a reason said before.
    void noteFailure() { _failed = true; }
    /// Whether a failure was noted; a batch run then exits with status 1.
    bool hasFailed() const { return _failed; }

    /// Records one block of a stream in the file named by "rawOutFile", if any.
    void writeRawData(const QByteArray& data, const QByteArray& staID, const QByteArray& format);

    /// The GLONASS frequency channels learnt from all streams: by slot - 1, the channel + 100, or 0
    /// when unknown. Both directions copy only the known entries.
    void getGlonassSlotNums(std::span<int, kNumGlonassSlots> channels) const;
    void storeGlonassSlotNums(std::span<const int, kNumGlonassSlots> channels);

    /// Names the real-time PPP client, which the application does not own.
    void setPppClient(ruxPPPclient* client);
    /// Forgets `client`, but not a newer one, and waits for a delivery to it that is under way.
    void clearPppClient(const ruxPPPclient* client);
    /// Hands correction lines to the real-time PPP client, if there is one.
    void sendToPppClient(const QList<QString>& lines);

public slots:
    /// Writes the log and emits newMessage(). Without a window and a log file, a message that
    /// the window would show goes to standard error. Safe in any thread: connect to it directly,
    /// so that no message is left in a queue when the program ends.
    ///
    /// A message that repeats, from the same source and the same up to its numbers, is let through
    /// a few times a minute; the others are counted, and the count is said once the minute is over
    /// and at the end (t_messageGuard).
    void slotMessage(const QByteArray& msg, bool showOnScreen);
    /// As slotMessage(), but past the guard: for the reports that come once an epoch or a record
    /// by design and must all be kept, such as the solutions of a PPP client, the epochs of the
    /// combination and the scan of a stream's messages.
    void slotResult(const QByteArray& msg, bool showOnScreen);
    /// As slotMessage(), but past the guard: for what is said once a run or once a reading of the
    /// settings, and so is bounded by them. These are the start, the configuration read and the
    /// end of a run, and each row, entry, line or key that the run cannot use, named by its place.
    void slotOnce(const QByteArray& msg, bool showOnScreen);
    /// Pass an ephemeris on to the stores, the navigation files and the port. Main thread only.
    void slotNewGPSEph(const gpsephemeris& gpseph);
    void slotNewGlonassEph(const glonassephemeris& glonasseph);
    /// `staID` names the stream in what is said about the record.
    void slotNewGalileoEph(const galileoephemeris& galileoeph, const QString& staID);
    /// Takes a correction line for the GPS second `coTime`, counted from week 0. Main thread only.
    void slotNewCorrLine(const QString& line, const QString& staID, long coTime);

signals:
    void newMessage(const QByteArray& msg, bool showOnScreen);
    /// Every ephemeris of every stream, repeated ones too.
    void newEphGPS(const gpsephemeris& gpseph);
    void newEphGlonass(const glonassephemeris& glonasseph);
    void newEphGalileo(const galileoephemeris& galileoeph);
    /// The correction lines of one epoch, each followed by a blank and its station id.
    void newCorrections(const QList<QString>& lines);
    /// What the upload of a row of the upload table has just sent.
    void newUploadBytes(int row, double nbyte);

protected:
    bool event(QEvent* event) override;

private:
    /// How far a message goes, in the order of the guard's levels.
    enum e_reach {
        logOnlyReach,
        hiddenReach,  ///< the log, and newMessage() for a window that does not show it
        shownReach,   ///< the log and the window, or standard error without either
        warningReach, ///< the log and the window, or standard error without a window
    };

    /// The one path of every message, through the guard.
    void say(std::string_view message, e_reach reach);
    /// Past the guard.
    void write(std::string_view message, e_reach reach);
    void writeSummaries(const std::vector<t_messageGuard::t_summary>& summaries);

    const bool _GUIenabled;
    std::atomic<e_mode> _mode = noWindowMode;
    std::atomic<bool> _failed = false;
    QWidget* _mainWindow = nullptr;
    std::string _pgmName;
    std::string _userName;

    // Declared first, since all that follows reads settings and may log until it is gone.
    std::unique_ptr<t_settingsStore> _settings;
    std::unique_ptr<t_logFile> _log;
    t_messageGuard _guard;

    std::unique_ptr<t_ephemerisHub> _ephemerides;
    std::unique_ptr<t_corrBuffer> _corrs;
    /// On the main thread.
    t_pacedReports<QString> _overagedCorrections{": Corrections neglected because overaged",
                                                 "correction"};

    std::mutex _pppClientMutex;
    ruxPPPclient* _pppClient = nullptr;
    std::unique_ptr<ruxComb> _comb;

    std::mutex _rawFileMutex;
    std::unique_ptr<ruxRawFile> _rawFile;

    std::array<std::atomic<int>, kNumGlonassSlots> _glonassSlotNums = {};
};

/// Logs and shows a failure, such as a file that cannot be written, and notes it with
/// ruxApp::noteFailure(). This is the reporter for the program's output files.
void reportFailure(const std::string& reason);
