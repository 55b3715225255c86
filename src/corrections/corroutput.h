#pragma once

#include "corrections/corrorder.h"
#include "output/fileperiod.h"
#include "support/nameclaim.h"
#include "support/outputfile.h"
#include "support/reportpace.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

struct t_corrEpoch;

/// Where the correction lines of one stream go: into its file in "corrPath", if that is set, and
/// to the application's correction buffer.
class t_corrOutput : public QObject {
    Q_OBJECT

public:
    explicit t_corrOutput(const QString& staID);
    /// Tells how many epochs it held back of its complaints.
    ~t_corrOutput() override;

    /// Each file gets each line once and in order, for every message type and satellite: a line
    /// that the stream repeats or that steps back is dropped, and a file that is continued takes
    /// only what is later than its last of the kind. Lines far from the current time are logged
    /// instead of passed on, since one wild date would make the buffer take all later lines of all
    /// streams for late.
    void printLines(const t_corrEpoch& epoch);

signals:
    void newCorrLine(const QString& line, const QString& staID, long coTime);
    void newMessage(const QByteArray& msg, bool showOnScreen);

private:
    enum : std::uint8_t { kPassedOn = 1, kToFile = 2 };

    void reopen();
    void sortOut(const std::vector<std::string>& lines, bool suspicious, bool toFile);
    template <typename Text>
    void skip(t_pacedReport& report, const Text& text);

    QString _staID;
    QString _fileNameSkl; ///< folder and station; empty when no file is wanted
    t_nameClaim _claim{"corrections"};
    t_outputFile _out;
    t_periodHistory _history;
    t_corrOrder _passedOn; ///< what the stream gave, but for its lines far from the current time
    t_corrOrder _filed;    ///< what the open file holds
    std::vector<std::uint8_t> _fate; ///< of each line of an epoch: kPassedOn, kToFile
    t_pacedReport _suspicious;       ///< may come for every epoch
    t_pacedReport _repeated; ///< of a replay of joined recordings, for every line of the second
    t_pacedReport _notLater; ///< of a file that is continued
};
