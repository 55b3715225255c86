#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The latencies of a stream's epochs, summed up for each interval of the GPS week.
class t_latencyStatistics {
public:
    explicit t_latencyStatistics(int intervalSec) : _intervalSec(intervalSec) {}

    /// Counts an epoch, unless it lies in the same second of the week as the one before. When it
    /// opens a new interval, gives the summary of the last: "Mean latency 0.72 sec, min ...".
    std::optional<std::string> add(int secOfWeek, double latencySec);
    /// Of the epoch counted last [s].
    double latest() const { return _latest; }

private:
    struct t_interval {
        long epochs = 0;
        int gaps = 0;
        std::int64_t stepSum = 0; ///< [s] from epoch to epoch
        double sum = 0.0;
        double squareSum = 0.0;
        double min = 1000.0;
        double max = -1000.0;
    };

    std::string summary() const;

    const int _intervalSec;
    t_interval _interval;
    std::int64_t _meanStep = 0; ///< [s] in the interval before; gaps are counted once it is known
    std::optional<int> _prevSec;
    double _latest = 0.0;
};
