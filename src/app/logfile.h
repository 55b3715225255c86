#pragma once

#include "app/dailyfile.h"

#include <mutex>

/// The log: one file a GPS day, named by "logFile". Safe to use from any thread.
class t_logFile {
public:
    /// The reporter hears of the log's own failure, so it must not write to the log.
    explicit t_logFile(t_reporter reporter);

    /// Writes the message behind the GPS time. A leading line feed gives an empty line before it.
    /// Without a log file, `orStandardError` writes the line there instead.
    void write(std::string_view message, bool orStandardError = false);

private:
    std::mutex _mutex;
    t_dailyFile _file;
};
