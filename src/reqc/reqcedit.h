#pragma once

#include "output/rnxheaderline.h"
#include "reqc/reqcworker.h"

class t_epochThinner;
struct t_rnxObsHeader;

/// The worker of the action "Edit/Concatenate": writes observation files as one, in a chosen
/// version, time window and sampling and with other names, and merges navigation files.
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

    std::string noOutputReason() const;
    std::string noEpochReason(const QString& outputPath) const;
    void logOptions();
    void editObservations(const QString& outputPath);
    void editRnxObsHeader(t_rnxObsHeader& header) const;
    void copyEpochs(t_rnxObsFile& input, t_epochThinner& thinner);
    void editEphemerides(const QString& outputPath);

    QString _outObsFileName;
    QString _outNavFileName;
    double _rnxVersion = kRnxVersion2;
    int _samplingRate = 0; ///< [s], 0 for every epoch
    ruxTime _begTime;      ///< unset for an open end, like the next
    ruxTime _endTime;
    long _epochsInWindow = 0;
    t_rnxOrigin _origin;
    std::vector<t_renaming> _renamings;
};
