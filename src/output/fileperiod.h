#pragma once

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
