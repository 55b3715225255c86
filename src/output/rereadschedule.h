#pragma once

#include <QString>
#include <QTime>

#include <chrono>

/// When the configuration file is read again during a run.
struct t_rereadSchedule {
    std::chrono::milliseconds firstWait;
    std::chrono::seconds period;
};

/// For a value of "onTheFlyInterval" and a run that starts at this GPS time of day.
t_rereadSchedule rereadSchedule(const QString& interval, QTime now);
