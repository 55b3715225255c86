#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class t_run;

using t_seeds = std::vector<std::string>;

/// One reader of outside data, with all that consumes what it reads.
struct t_target {
    std::string_view name;
    void (*read)(const t_run& run, std::string_view input);
    /// Sound inputs to start from.
    t_seeds (*seeds)();
    bool isText;
    std::uint8_t neededOptions = 0; ///< without which nothing would read the input
};

std::span<const t_target> fuzzTargets();
