#pragma once

#include "output/rnxheaderline.h"
#include "reqc/reqcworker.h"

class t_epochThinner;
class t_rnxObsOutput;
struct t_rnxEpo;
struct t_rnxObsHeader;

/// The worker of the action "Edit/Concatenate": writes observation files as one, in a chosen
/// version, time window and sampling and with other names, and merges navigation files.
///
/// The observation files are read side by side as one stream in increasing time, so that each
/// epoch is written once: one that is not later than the last one taken is left out, and counted
/// for its file. Of epochs at one time, that of the file that starts first is taken.
class t_reqcEdit final : public t_reqcWorker {
    Q_OBJECT

public:
    explicit t_reqcEdit(QObject* parent = nullptr);
    ~t_reqcEdit() override;

protected:
    void run() override;

private:
    struct t_renaming {
        std::string t_rnxObsHeader::*field;
        QString oldName; ///< a regular expression; empty for any name
        QString newName;
    };

    /// An observation file that is being read, with its next epoch in the time window.
    struct t_source {
        std::unique_ptr<t_rnxObsFile> file;
        t_rnxEpo* epoch = nullptr; ///< null at the file's end
        int number = 0;            ///< in the order of the files' start
        long leftOut = 0;          ///< epochs not later than the last one taken
    };

    std::string noOutputReason() const;
    std::string noEpochReason(const QString& outputPath) const;
    void logOptions();
    void editObservations(const QString& outputPath);
    void mergeEpochs(const QString& outputPath, t_rnxObsOutput& output, t_epochThinner& thinner,
                     std::vector<t_source>& sources);
    t_source openSource(const t_obsInput& input, int number, t_rnxObsOutput& output,
                        const QString& outputPath);
    void advance(t_source& source);
    void take(t_source& source, t_epochThinner& thinner);
    void logLeftOut(const t_source& source);
    void editRnxObsHeader(t_rnxObsHeader& header) const;
    void editEphemerides(const QString& outputPath);

    QString _outObsFileName;
    QString _outNavFileName;
    double _rnxVersion = kRnxVersion2;
    int _samplingRate = 0; ///< [s], 0 for every epoch
    ruxTime _begTime;      ///< unset for an open end, like the next
    ruxTime _endTime;
    long _epochsInWindow = 0; ///< taken, each time once
    ruxTime _lastTaken;
    std::optional<std::pair<int, int>> _lastHeader; ///< the source's number and header revision
    std::string _firstMarkerName;                   ///< as the first file has it
    t_rnxOrigin _origin;
    std::vector<t_renaming> _renamings;
};
