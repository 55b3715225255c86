/*
 * Compares the epoch of a line with the last one kept for its message type and satellite. takes()
 * moves that mark forward, while isLater() only looks. For a file that is continued, adoptTail()
 * sets the marks from its last bytes, and also a lower bound for kinds not seen there, so it has
 * to run before the first new line is tested.
 */
#include "corrections/corrorder.h"

#include "app/ruxtime.h"
#include "corrections/corr.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

struct t_lineHead {
    std::pair<int, t_prn> kind;
    std::int64_t timeMs = 0;
};

/// From the first words of a line, without a copy of them.
std::optional<t_lineHead> readHead(std::string_view line) {
    std::array<std::string_view, t_corrHead::kNumWords> words;
    for (std::string_view& word : words) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        line.remove_prefix(start);
        // At the last word find_first_of() gives npos, and substr() then takes all that is left.
        word = line.substr(0, line.find_first_of(" \t\r"));
        line.remove_prefix(word.size());
    }
    const std::optional<t_corrHead> head = t_corrHead::read(words);
    if (!head) {
        return std::nullopt;
    }
    return t_lineHead{{head->messageType, head->prn},
                      epochKeyMs(head->time.gpsw(), head->time.gpssec())};
}

} // namespace

bool t_corrOrder::takes(std::string_view line) {
    const std::optional<t_lineHead> head = line.starts_with('!') ? std::nullopt : readHead(line);
    if (!head) {
        return true;
    }
    const std::int64_t before = std::numeric_limits<std::int64_t>::min();
    // A new kind starts from the tail's bound, or else from the lowest number, which lets its
    // first line pass. With a bound of 100000 ms, a line of 100000 is refused and one of 101000
    // taken.
    const auto last = _lastMs.try_emplace(head->kind, _otherKindsAfterMs.value_or(before)).first;
    if (head->timeMs <= last->second) {
        return false;
    }
    last->second = head->timeMs;
    return true;
}

bool t_corrOrder::isLater(std::string_view line) const {
    const std::optional<t_lineHead> head = line.starts_with('!') ? std::nullopt : readHead(line);
    if (!head) {
        return true;
    }
    // Uses find() since a lookup must not add the kind; the bound is the same as in takes().
    const auto last = _lastMs.find(head->kind);
    const std::optional<std::int64_t> lastMs =
        last != _lastMs.end() ? std::optional(last->second) : _otherKindsAfterMs;
    return !lastMs || head->timeMs > *lastMs;
}

void t_corrOrder::adoptTail(std::string_view tail) {
    // The first line may be cut off at its start, and the last at its end.
    const std::size_t firstEnd = tail.find('\n');
    if (firstEnd == std::string_view::npos) {
        return;
    }
    tail.remove_prefix(firstEnd + 1);
    tail.remove_suffix(tornCorrLine(tail));
    while (!tail.empty()) {
        const std::string_view line = tail.substr(0, tail.find('\n'));
        tail.remove_prefix(std::min(line.size() + 1, tail.size()));
        const std::optional<t_lineHead> head =
            line.starts_with('!') ? std::nullopt : readHead(line);
        if (!head) {
            continue;
        }
        // The earliest epoch of the tail becomes the bound, while each kind keeps its latest: 10
        // s, 20 s and 15 s of one kind give a bound of 10 s and a mark of 20 s.
        _otherKindsAfterMs = std::min(_otherKindsAfterMs.value_or(head->timeMs), head->timeMs);
        std::int64_t& last = _lastMs.try_emplace(head->kind, head->timeMs).first->second;
        last = std::max(last, head->timeMs);
    }
}

void t_corrOrder::clear() {
    _lastMs.clear();
    // A bound left from the previous file would hold back lines of kinds new to the next.
    _otherKindsAfterMs.reset();
}

std::size_t tornCorrLine(std::string_view tail) {
    const std::size_t lastEnd = tail.rfind('\n');
    // "ab\ncd" gives 5 - 2 - 1 = 2, a text that ends with a line end gives 0, and one without any
    // counts as torn throughout.
    return lastEnd == std::string_view::npos ? tail.size() : tail.size() - lastEnd - 1;
}
