#pragma once

#include "app/ruxtime.h"
#include "support/outputfile.h"

#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>
#include <vector>

class t_eph;
class t_rnxObsFile;

/// What the RINEX editing and the quality check share: the input files, which no output may
/// overwrite, the log file and the reporting of failures.
///
/// A worker reads the settings when it is made, and runs once. Listen to QThread::finished.
/// Deleting one that still runs interrupts it and waits for it.
class t_reqcWorker : public QThread {
    Q_OBJECT

public:
    /// These two are for after the run.
    bool failed() const { return !_firstFailure.empty(); }
    const std::string& firstFailure() const { return _firstFailure; }

protected:
    struct t_obsInput {
        QString path;
        ruxTime startTime;
    };
    using t_ephs = std::vector<std::shared_ptr<const t_eph>>;

    explicit t_reqcWorker(QObject* parent);

    /// For the destructors of the workers, whose members the thread uses.
    void stopAndWait();

    /// Expands the patterns among the inputs, and opens the log. False, and reported, when the log
    /// or one of `outputs` is named as an input or twice; no such file has then been touched.
    bool prepareFiles(QStringList outputs);
    /// False, and reported, when neither observation nor navigation files are named.
    bool hasInputs();
    /// Whether the run may write this file, apart from those given to prepareFiles().
    virtual bool isFurtherOutput(const QString& /*path*/) const { return false; }

    /// The observation files that can be read, by start time. The others are reported.
    std::vector<t_obsInput> initRnxObsFiles();
    /// The records of the navigation files by time of clock, each once; the first one read wins.
    /// Nothing when no file can be read.
    std::optional<t_ephs> readEphemerides();

    void log(const std::string& line);
    /// To the log, and in a batch run also to standard error. The run does not fail for it.
    void warn(const std::string& line);
    void logIfCutShort(const t_rnxObsFile& file);
    /// To the log and to standard error.
    void fail(const std::string& reason);
    t_reporter reporter();

    const QString& logFileName() const { return _logFileName; }

    /// As the user gave them.
    const QStringList _obsFileNames;
    const QStringList _navFileNames;

private:
    QStringList expandNames(const QStringList& names, const QStringList& outputs) const;
    void noteFailure(const std::string& reason);

    const QString _logFileName;
    QStringList _obsPaths;
    QStringList _navPaths;
    std::string _firstFailure;
    t_outputFile _log;
};
