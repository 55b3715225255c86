#include "support/messageguard.h"

#include "support/reportpace.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr t_clock::t_duration kMinute = std::chrono::minutes(1);
/// How often the minutes of all kinds are looked at, while messages come.
constexpr t_clock::t_duration kCollectionInterval = std::chrono::seconds(1);
/// The longest kind that is told apart; longer texts are of one kind if they begin alike.
constexpr std::size_t kMaxKindBytes = 200;
/// The longest text kept for a summary.
constexpr std::size_t kMaxSummaryTextBytes = 1000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string t_messageGuard::kindOf(std::string_view text) {
    std::string kind;
    const std::size_t colon = text.find(": ");
    if (colon != std::string_view::npos && colon > 0 &&
        text.substr(0, colon).find(' ') == std::string_view::npos) {
        kind = text.substr(0, colon + 2);
        text.remove_prefix(colon + 2);
    }
    for (std::size_t i = 0; i < text.size() && kind.size() < kMaxKindBytes; ++i) {
        if (i == 0 || text[i - 1] == ' ') {
            // A path names one file, whose failure is said once, however alike the names are.
            const std::string_view word = text.substr(i, text.find(' ', i) - i);
            if (word.find('/') != std::string_view::npos) {
                kind += word;
                i += word.size() - 1;
                continue;
            }
        }
        if (!isDigit(text[i])) {
            kind += text[i];
        } else if (i == 0 || !isDigit(text[i - 1])) {
            kind += '#';
        }
    }
    kind.resize(std::min(kind.size(), kMaxKindBytes));
    return kind;
}

bool t_messageGuard::pass(std::string_view text, int level, std::vector<t_summary>& due) {
    // A line that already gives the count of what its emitter held back must not be lost.
    if (text.ends_with(kSkippedSinceLastReport)) {
        return true;
    }
    const std::scoped_lock lock(_mutex);
    const t_clock::t_duration now = t_clock::current().monotonic();
    if (now >= _nextCollection) {
        collectDue(now, due);
    }

    // A kind is remembered for its minute alone, which bounds the table however many kinds come.
    std::string kindText = kindOf(text);
    auto found = _kinds.find(kindText);
    if (found == _kinds.end()) {
        found = _kinds.emplace(std::move(kindText), t_kind{.minuteEnd = now + kMinute}).first;
    } else if (now >= found->second.minuteEnd) {
        if (found->second.heldBack > 0) {
            due.push_back(summary(found->second));
        }
        found->second = {.minuteEnd = now + kMinute};
    }
    t_kind* kind = &found->second;

    if (kind->said < _letThrough) {
        ++kind->said;
        return true;
    }
    ++kind->heldBack;
    kind->lastText = text.substr(0, kMaxSummaryTextBytes);
    kind->level = std::max(kind->level, level);
    return false;
}

std::vector<t_messageGuard::t_summary> t_messageGuard::due() {
    const std::scoped_lock lock(_mutex);
    std::vector<t_summary> lines;
    collectDue(t_clock::current().monotonic(), lines);
    return lines;
}

std::vector<t_messageGuard::t_summary> t_messageGuard::rest() {
    const std::scoped_lock lock(_mutex);
    std::vector<t_summary> lines;
    for (const auto& [kindText, kind] : _kinds) {
        if (kind.heldBack > 0) {
            lines.push_back(summary(kind));
        }
    }
    _kinds.clear();
    return lines;
}

std::size_t t_messageGuard::kindsFollowed() {
    const std::scoped_lock lock(_mutex);
    return _kinds.size();
}

void t_messageGuard::collectDue(t_clock::t_duration now, std::vector<t_summary>& due) {
    _nextCollection = now + kCollectionInterval;
    std::erase_if(_kinds, [&](const auto& entry) {
        const t_kind& kind = entry.second;
        if (now < kind.minuteEnd) {
            return false;
        }
        if (kind.heldBack > 0) {
            due.push_back(summary(kind));
        }
        return true;
    });
}

t_messageGuard::t_summary t_messageGuard::summary(const t_kind& kind) {
    // The count goes on the message's last line, not on one of its own.
    std::string_view text = kind.lastText;
    while (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    return {std::string(text) + ", " + std::to_string(kind.heldBack) +
                (kind.heldBack == 1 ? " message" : " messages") + " like it" +
                std::string(kSkippedSinceLastReport),
            kind.level};
}
