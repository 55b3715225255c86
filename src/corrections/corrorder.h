#pragma once

#include "app/prn.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

/// Keeps correction lines in order: for each message type and satellite, the kind of record that a
/// line is, only lines of a later epoch pass. Orbits, clocks and biases have update rates of their
/// own, so lines of several kinds share an epoch and are no repeat of one another.
class t_corrOrder {
public:
    /// Whether the line is later than the last of its kind, which it then becomes. A comment, or a
    /// line whose head cannot be read, always passes.
    bool takes(std::string_view line);
    /// Whether the line is later than the last of its kind, which stays as it is.
    bool isLater(std::string_view line) const;
    /// Takes the last of each kind from the whole lines of a file's last bytes. A kind not among
    /// them lies before them in the file, and so takes only lines later than the first they hold.
    void adoptTail(std::string_view tail);
    /// Forgets all, as for another file.
    void clear();

private:
    using t_kind = std::pair<int, t_prn>;

    std::map<t_kind, std::int64_t> _lastMs;         ///< epochKeyMs() of each kind
    std::optional<std::int64_t> _otherKindsAfterMs; ///< of a continued file's tail
};

/// The bytes of a torn line at the end of a file of correction lines, which go before appending.
std::size_t tornCorrLine(std::string_view tail);
