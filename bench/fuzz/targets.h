#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class t_run;

using t_seeds = std::vector<std::string>;

/// What a sound input leaves in the run's folder once it has reached all that consumes it.
struct t_evidence {
    std::string_view files; ///< a wildcard pattern, of which the first match is read
    std::string_view text;  ///< that the file holds
    std::uint8_t options = 0;
};

/// One reader of outside data, with all that consumes what it reads.
struct t_target {
    std::string_view name;
    void (*read)(const t_run& run, std::string_view input);
    /// Sound inputs to start from.
    t_seeds (*seeds)();
    bool isText;
    std::uint8_t neededOptions = 0; ///< without which nothing would read the input
    /// Of the first seed. A target without it writes nothing, and the seeds need only hold bytes.
    std::optional<t_evidence> evidence = std::nullopt;
};

std::span<const t_target> fuzzTargets();
