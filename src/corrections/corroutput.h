#pragma once

#include "output/fileperiod.h"
#include "support/nameclaim.h"
#include "support/outputfile.h"
#include "support/reportpace.h"

#include <QObject>

struct t_corrEpoch;

/// Where the correction lines of one stream go: into its file in "corrPath", if that is set, and
/// to the application's correction buffer.
class t_corrOutput : public QObject {
    Q_OBJECT

public:
    explicit t_corrOutput(const QString& staID);
    /// Tells how many epochs it held back of its complaints.
    ~t_corrOutput() override;

    /// The file gets every line. Lines far from the current time are logged instead of passed on,
    /// since one wild date would make the buffer take all later lines of all streams for late.
    void printLines(const t_corrEpoch& epoch);

signals:
    void newCorrLine(const QString& line, const QString& staID, long coTime);
    void newMessage(const QByteArray& msg, bool showOnScreen);

private:
    void reopen();

    QString _staID;
    QString _fileNameSkl; ///< folder and station; empty when no file is wanted
    t_nameClaim _claim{"corrections"};
    t_outputFile _out;
    t_periodHistory _history;
    t_pacedReport _suspicious; ///< may come for every epoch
};
