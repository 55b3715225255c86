/*
 * Keeps the solutions of a time window and works out their mean and standard deviation afresh at
 * each call.
 */
#include "ppp/averages.h"

t_movingAverage::t_statistics t_movingAverage::add(const ruxTime& time, const pppPos& solution) {
    std::erase_if(_averageBuffer,
                  [&](const auto& entry) { return time - entry.first >= _windowSec; });
    // Added after the old entries are gone, so the buffer is never empty when the sums are divided
    // by its size.
    _averageBuffer.emplace_back(
        time, (t_values() << solution.xyz, solution.neu, solution.trp).finished());
    const auto count = static_cast<double>(_averageBuffer.size());

    t_values mean = t_values::Zero();
    for (const auto& [entryTime, values] : _averageBuffer) {
        mean += values / count;
    }
    // Divided by the full count: a single solution has a sigma of 0, and the values 1 and 3 have
    // one of 1.
    t_values variance = t_values::Zero();
    for (const auto& [entryTime, values] : _averageBuffer) {
        variance += (values - mean).square() / count;
    }

    const auto unpack = [](const t_values& values) {
        return pppPos{values.head<3>(), values.segment<3>(3), values[6]};
    };
    return {unpack(mean), unpack(variance.sqrt())};
}
