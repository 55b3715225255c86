#pragma once

#include "app/ruxtime.h"
#include "support/matrix.h"

#include <deque>

/// A solution relative to the reference coordinate [m].
struct pppPos {
    Vector3 xyz = Vector3::Zero();
    Vector3 neu = Vector3::Zero();
    double trp = 0.0; ///< the whole zenith delay
};

/// The mean and the spread of the solutions of the last seconds.
class t_movingAverage {
public:
    struct t_statistics {
        pppPos mean;
        pppPos sigma; ///< the standard deviation of one solution
    };

    explicit t_movingAverage(double windowSec) : _windowSec(windowSec) {}

    /// Adds the newest solution, and forgets those that are a whole window or more older.
    t_statistics add(const ruxTime& time, const pppPos& solution);

private:
    using t_values = Eigen::Array<double, 7, 1>;

    double _windowSec;
    std::deque<std::pair<ruxTime, t_values>> _averageBuffer;
};
