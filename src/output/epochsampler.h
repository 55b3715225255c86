#pragma once

#include "app/ruxtime.h"

/// Thins epochs out to a sampling interval: one for each grid point.
///
/// The grid starts with the GPS week. An epoch belongs to the whole second that it rounds to, and
/// of several that round to a grid point the nearest is taken.
class t_epochSampler {
public:
    /// An interval of 0 takes every epoch.
    explicit t_epochSampler(int intervalSeconds) : _interval(intervalSeconds) {}

    /// Call it for each epoch in turn. `next` is the time of the epoch behind it, or unset.
    bool takes(const ruxTime& time, const ruxTime& next);

private:
    int _interval;
    ruxTime _lastTaken;
};
