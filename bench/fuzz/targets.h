#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class t_run;

using t_seeds = std::vector<std::string>;

/// A way through the program that a seed is made for, and what the seed leaves in the run's folder
/// once it has gone all of it.
struct t_path {
    std::size_t seed;         ///< of the target's seeds, counted from 0
    std::uint8_t options;     ///< besides those that the target needs
    std::string_view files;   ///< a wildcard pattern, of which the first match is read
    std::string_view text;    ///< that the file holds
    std::size_t numSeeds = 1; ///< that go the same way, from `seed` on
};

/// One reader of outside data, with all that consumes what it reads.
struct t_target {
    std::string_view name;
    void (*read)(const t_run& run, std::string_view input);
    /// Sound inputs to start from.
    t_seeds (*seeds)();
    bool isText;
    std::uint8_t neededOptions = 0; ///< without which nothing would read the input
    /// Of each seed made for a way through the program, each way it is made for. A target without
    /// any writes nothing, and its seeds need only hold bytes.
    std::span<const t_path> paths = {};
};

std::span<const t_target> fuzzTargets();
