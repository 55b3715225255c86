#pragma once

#include "app/dailyfile.h"
#include "support/clock.h"

#include <mutex>

/// The log: one file a GPS day, named by "logFile". Safe to use from any thread.
class t_logFile {
public:
    /// The reporter hears of the log's own failure, so it must not write to the log.
    explicit t_logFile(t_reporter reporter);

    /// Writes the message behind the GPS time. A leading line feed gives an empty line before it.
    /// Without a log file, or while it cannot be opened, `orStandardError` writes the line there
    /// instead. Opening is tried again a minute after it failed.
    void write(std::string_view message, bool orStandardError = false);

private:
    std::mutex _mutex;
    t_dailyFile _file;
    t_clock::t_duration _nextAttempt{}; ///< monotonic; no attempt to open before it
};
