#pragma once

#include "decoders/observation.h"

#include <optional>
#include <vector>

/// Gathers the observations of one stream into epochs, and gives each epoch out once, in the order
/// of time. Times are told apart to the millisecond.
///
/// An epoch is complete when an observation of a later second arrives. Should a stream send part of
/// an epoch after that, the part is lost, and from then on the queue waits that much longer.
class t_epochQueue {
public:
    void put(const t_obs& obs);

    bool empty() const { return _epochs.empty(); }
    bool frontIsComplete() const;
    /// The observations of the oldest epoch, in the order of their arrival.
    const std::vector<t_obs>& front() const { return _epochs.front().observations; }
    /// The time of the epoch behind that one; unset if there is none.
    ruxTime nextTime() const;
    void pop();

private:
    struct t_epoch {
        std::int64_t timeMs;
        std::vector<t_obs> observations;
    };

    std::vector<t_epoch> _epochs; ///< oldest first
    std::vector<t_obs> _spare;    ///< the memory of the last epoch, for the next
    std::int64_t _arrivalMs = 0;  ///< the time of the observation that came last
    std::optional<std::int64_t> _poppedMs;
    std::int64_t _patienceMs = 0;
};
