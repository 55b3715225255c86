/*
 * Turns an interval text and a time of day into the wait before the configuration is first read
 * again and the period after that.
 */
#include "output/rereadschedule.h"

#include <algorithm>

using namespace std::chrono_literals;

t_rereadSchedule rereadSchedule(const QString& interval, QTime now) {
    const std::chrono::milliseconds ofDay(now.msecsSinceStartOfDay());
    t_rereadSchedule schedule = {24h - 1ms - ofDay, 24h};
    if (interval == "1 min") {
        schedule = {1min - ofDay % 1min, 1min};
    } else if (interval == "5 min") {
        schedule = {5min - ofDay % 1min, 5min};
    } else if (interval == "1 hour") {
        schedule = {1h - ofDay % 1h, 1h};
    }
    // A start at 12:00:50 with "1 min" leaves 10 s to the full minute, which this raises to 30 s.
    schedule.firstWait = std::max<std::chrono::milliseconds>(schedule.firstWait, 30s);
    return schedule;
}
