/*
 * Picks the epochs nearest to the points of a sampling grid, remembering the last one taken so
 * that a point is not served again by a later epoch.
 */
#include "output/epochsampler.h"

#include "app/ruxconst.h"

#include <cmath>

namespace {

std::int64_t nearestSecond(const ruxTime& time) {
    return epochKey(time.gpsw(), time.gpssec());
}

double distanceFromSecond(const ruxTime& time) {
    return std::abs(time.daysec() - std::round(time.daysec()));
}

} // namespace

bool t_epochSampler::takes(const ruxTime& time, const ruxTime& next) {
    if (_interval <= 0) {
        return true;
    }
    const std::int64_t second = nearestSecond(time);
    const bool onGrid = second % kSecondsPerWeek % _interval == 0;
    // An epoch that comes again, as in files that overlap, is taken again.
    const bool served = nearestSecond(_lastTaken) == second && time > _lastTaken;
    // With an interval of 30, an epoch at 29.8 s is passed over if the next is at 30.1 s: both
    // round to 30, and the second is closer.
    const bool nextIsNearer =
        nearestSecond(next) == second && distanceFromSecond(next) < distanceFromSecond(time);
    if (!onGrid || served || nextIsNearer) {
        return false;
    }
    _lastTaken = time;
    return true;
}
