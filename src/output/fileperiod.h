#pragma once

#include "support/outputfile.h"

#include <QDateTime>
#include <QString>

/// The stretch of time that one output file covers.
struct t_filePeriod {
    /// For the file's name: "0" for a day, 'A' + hour for an hour, and that letter with the start
    /// minute for less ("K30").
    QString label;
    /// The start of the next period.
    QDateTime end;
};

/// The period that holds `time`. The interval is "N min" or "1 hour"; any other text means a day.
t_filePeriod filePeriod(const QDateTime& time, const QString& interval);

/// The dated part of a name in the manner of RINEX, up to the letter of the file's type: day of the
/// year, period, `suffix`, a dot and the year ("258K30.12").
QString datedNamePart(QDate date, const t_filePeriod& period, const QString& suffix = {});

/// Keeps a writer from emptying a file of its own when time steps back across a period's start.
class t_periodHistory {
public:
    /// `usual` for a period later than all that were opened, else appending.
    t_outputFile::e_mode modeFor(const t_filePeriod& period, t_outputFile::e_mode usual) const {
        return isNew(period) ? usual : t_outputFile::e_mode::append;
    }
    void noteOpened(const t_filePeriod& period) {
        _latestEnd = isNew(period) ? period.end : _latestEnd;
    }

private:
    bool isNew(const t_filePeriod& period) const {
        return !_latestEnd.isValid() || period.end > _latestEnd;
    }

    QDateTime _latestEnd;
};
