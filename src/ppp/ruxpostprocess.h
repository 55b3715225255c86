#pragma once

#include "support/outputfile.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <string>

struct t_pppOpt;

/// Positions a receiver from a RINEX observation file, a navigation file and, for precise point
/// positioning, a corrections file. The results go to "postOutFile", or else to the log. A batch
/// run with neither, and without "nmeaFile", fails before it starts.
///
/// The end of the run is QThread::finished(). requestInterruption() ends it after the current
/// epoch, and so does the destructor.
class t_postProcessing : public QThread {
    Q_OBJECT

public:
    /// Reads the settings; no file is touched before the thread is started.
    explicit t_postProcessing(QObject* parent = nullptr);
    ~t_postProcessing() override;

    /// Whether a file could not be read or written, or no epoch gave a position. The reason has
    /// been reported.
    bool failed() const { return _failed; }

signals:
    /// After every tenth epoch, with the number of epochs read.
    void progress(int nEpo);

protected:
    void run() override;

private:
    /// False, and reported, when writing the results would destroy an input file.
    bool outputsSpareInputs();
    void processFiles(t_outputFile& output);
    void fail(const std::string& reason);
    t_reporter reporter();

    const std::unique_ptr<const t_pppOpt> _opt;
    const QString _outFileName;
    const bool _hasLogFile;
    bool _hasRun = false;
    std::atomic<bool> _failed = false;
};
