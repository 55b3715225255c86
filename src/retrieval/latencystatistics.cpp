/*
 * Keeps running sums for the current interval, so no single latency is stored. When an epoch opens
 * a new interval, add() first writes the summary and takes the mean step of the old one, then
 * clears the sums and counts the epoch. That mean step is the measure for gaps in the new
 * interval.
 */
#include "retrieval/latencystatistics.h"

#include "support/numbertext.h"

#include <algorithm>
#include <cmath>

namespace {

/// A step longer than this many mean steps is a gap.
constexpr double kGapFactor = 1.5;

// Cuts instead of rounding: 0.729 becomes 0.72.
double cutToHundredths(double value) {
    return std::trunc(value * 100.0) / 100.0 + 0.0; // adding zero turns -0 into 0
}

} // namespace

std::optional<std::string> t_latencyStatistics::add(int secOfWeek, double latencySec) {
    if (secOfWeek == _prevSec) {
        return std::nullopt;
    }
    std::optional<std::string> ended;
    if (_prevSec) {
        // The place within the interval falls back when a new one begins: with 60 seconds, from 59
        // at second 119 to 0 at second 120.
        if (secOfWeek % _intervalSec < *_prevSec % _intervalSec) {
            ended = summary();
            // At least one epoch is counted once _prevSec is set, so this never divides by zero.
            // The mean is in whole seconds; with 1, a step of 2 is a gap.
            _meanStep = _interval.stepSum / _interval.epochs;
            _interval = {};
        }
        const int step = secOfWeek - *_prevSec;
        _interval.stepSum += step;
        if (_meanStep > 0 && step > kGapFactor * _meanStep) {
            ++_interval.gaps;
        }
    }
    ++_interval.epochs;
    _interval.sum += latencySec;
    _interval.squareSum += latencySec * latencySec;
    _interval.min = std::min(_interval.min, latencySec);
    _interval.max = std::max(_interval.max, latencySec);
    _prevSec = secOfWeek;
    _latest = latencySec;
    return ended;
}

std::string t_latencyStatistics::summary() const {
    const double mean = _interval.sum / _interval.epochs;
    // The spread around the mean: latencies 1 and 3 give (10 - 4 * 2) / 2 = 1. Rounding can leave
    // it just below zero, hence the limit before the root.
    const double variance = (_interval.squareSum - _interval.sum * mean) / _interval.epochs;
    std::string text =
        formatText("Mean latency %g sec, min %g, max %g, rms %g, %ld epochs", cutToHundredths(mean),
                   cutToHundredths(_interval.min), cutToHundredths(_interval.max),
                   cutToHundredths(std::sqrt(std::max(variance, 0.0))), _interval.epochs);
    if (_meanStep > 0) {
        text += formatText(", %d gaps", _interval.gaps);
    }
    return text;
}
