#pragma once

#include "app/prn.h"

#include <cstdint>
#include <map>

struct t_obs;

/// Keeps out of a stream's files what cannot be a new observation, in a replay as live. Only the
/// comparison with the current time, `checkAge`, is for live streams alone.
class t_epochCheck {
public:
    enum class e_verdict { accepted, wrongEpoch, old, repeated };

    static constexpr int kMaxAgeSec = 600;

    explicit t_epochCheck(bool checkAge) : _checkAge(checkAge) {}

    /// `nowSec` is the current GPS time in whole seconds since week 0.
    e_verdict check(const t_obs& obs, std::int64_t nowSec);

private:
    bool _checkAge;
    std::map<t_prn, std::int64_t> _lastEpochBySat; ///< [ms]
};
