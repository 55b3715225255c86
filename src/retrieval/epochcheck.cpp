/*
 * Judges an observation by its epoch, first against the clock if wanted, then against the last
 * accepted epoch of the same satellite.
 */
#include "retrieval/epochcheck.h"

#include "decoders/observation.h"

#include <cstdlib>

t_epochCheck::e_verdict t_epochCheck::check(const t_obs& obs, std::int64_t nowSec) {
    if (_checkAge && std::abs(epochKey(obs.GPSWeek, obs.GPSWeeks) - nowSec) > kMaxAgeSec) {
        return e_verdict::wrongEpoch;
    }
    const std::int64_t epochMs = epochKeyMs(obs.GPSWeek, obs.GPSWeeks);
    // A satellite not seen before is entered with this epoch and accepted without comparison.
    const auto [last, isFirst] = _lastEpochBySat.try_emplace(obs.prn(), epochMs);
    if (!isFirst && epochMs <= last->second) {
        return epochMs < last->second ? e_verdict::old : e_verdict::repeated;
    }
    last->second = epochMs;
    return e_verdict::accepted;
}
