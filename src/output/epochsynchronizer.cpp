/*
 * Holds lines by epoch key until newer keys push them out to the sink, in ascending order. The
 * highest key released so far is the limit at or below which add() refuses lines.
 */
#include "output/epochsynchronizer.h"

#include <algorithm>

namespace {

/// Ten times what 300 multi-system streams send in a second. A recording that repeats one epoch for
/// ever would otherwise fill the memory.
constexpr std::size_t kMaxEpochBytes = 32 * 1024 * 1024;

void appendLinesReversed(std::string& out, std::string_view lines) {
    while (!lines.empty()) {
        // The search skips the line feed that ends the last line: "a\nb\n" yields "b\n", then
        // "a\n".
        const std::size_t first = lines.rfind('\n', lines.size() - 2) + 1; // npos + 1 is 0
        out += lines.substr(first);
        lines = lines.substr(0, first);
    }
}

} // namespace

void t_epochSynchronizer::configure(int waitTimeSec, int samplingSec) {
    _waitTime = std::max(waitTimeSec, 1);
    _samplingRate = samplingSec;
}

bool t_epochSynchronizer::add(std::int64_t key, std::string_view line) {
    if (!_lastDumpSec) {
        // One below the first key, so that this first line is accepted.
        _lastDumpSec = key - 1;
    }
    if (key <= *_lastDumpSec) {
        return false;
    }
    std::string& lines = _epochs[key];
    lines += line;
    // With a wait of 5, a line of key 105 releases everything up to 100. An oversized epoch goes
    // out at once, with all older ones.
    releaseUpTo(lines.size() > kMaxEpochBytes ? key : key - _waitTime);
    return true;
}

void t_epochSynchronizer::releaseAll() {
    if (!_epochs.empty()) {
        releaseUpTo(_epochs.rbegin()->first);
    }
}

void t_epochSynchronizer::releaseUpTo(std::int64_t key) {
    // An older line that is still in time must not move the limit back.
    _lastDumpSec = std::max(*_lastDumpSec, key);
    while (!_epochs.empty() && _epochs.begin()->first <= key) {
        const auto epoch = _epochs.extract(_epochs.begin());
        if (_samplingRate == 0 || epoch.key() % _samplingRate == 0) {
            _block.clear();
            appendLinesReversed(_block, epoch.mapped());
            _block += '\n';
            _sink(epoch.key(), _block);
        }
    }
}
