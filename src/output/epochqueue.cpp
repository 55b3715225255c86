/*
 * Sorts arriving observations into epochs by time. The caller puts observations in and, while
 * frontIsComplete() holds, reads front() and calls pop().
 */
#include "output/epochqueue.h"

#include <algorithm>

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
/// A longer step back is no delay but a new start, as after a receiver's reset.
constexpr std::int64_t kMaxDelayMs = 5 * kMsPerSecond;
constexpr std::size_t kMaxEpochs = 256;

} // namespace

void t_epochQueue::put(const t_obs& obs) {
    const ruxTime time = obs.time();
    if (!time.valid()) {
        return;
    }
    const std::int64_t timeMs = epochKeyMs(time.gpsw(), time.gpssec());
    if (_poppedMs && timeMs <= *_poppedMs && *_poppedMs - timeMs < kMaxDelayMs) {
        // With epoch 10000 popped and the latest arrival at 12000, another observation of 10000 is
        // dropped and raises the patience to 2000 ms.
        _patienceMs = std::max(_patienceMs, std::min(_arrivalMs - timeMs, kMaxDelayMs));
        return;
    }
    _arrivalMs = timeMs;

    auto epoch = std::ranges::lower_bound(_epochs, timeMs, {}, &t_epoch::timeMs);
    if (epoch == _epochs.end() || epoch->timeMs != timeMs) {
        epoch = _epochs.insert(epoch, {timeMs, std::move(_spare)});
        epoch->observations.clear();
    }
    // A satellite counts once per epoch; the first observation stays.
    if (std::ranges::count(epoch->observations, obs.prn(), &t_obs::prn) == 0) {
        epoch->observations.push_back(obs);
    }
}

bool t_epochQueue::frontIsComplete() const {
    // An arrival at 12300 with a patience of 2000 gives 10300, cut to 10000: an epoch at 9900 is
    // complete, one at 10000 is not yet.
    const std::int64_t openSecondMs = (_arrivalMs - _patienceMs) / kMsPerSecond * kMsPerSecond;
    return !empty() && (_epochs.front().timeMs < openSecondMs || _epochs.size() > kMaxEpochs);
}

ruxTime t_epochQueue::nextTime() const {
    return _epochs.size() > 1 ? _epochs[1].observations.front().time() : ruxTime();
}

void t_epochQueue::pop() {
    // The queue must not be empty, and references from front() end here.
    _poppedMs = _epochs.front().timeMs;
    _spare = std::move(_epochs.front().observations);
    _epochs.erase(_epochs.begin());
}
