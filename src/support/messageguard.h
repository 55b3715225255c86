#pragma once

#include "support/clock.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// Holds back a message that comes again and again, so that no emitter can flood the log: a few of
/// a kind are let through a minute, and the rest are counted and said as one line once that minute
/// is over, or at the end. The first of a kind always passes, however many kinds there are; a kind
/// is forgotten once its minute is over.
///
/// Messages are of one kind when they come from the same source and read the same up to their
/// numbers. The source is the text before the first ": ", where that is one word, such as a
/// stream's name; it is compared as it is, since the names of streams hold digits. So are the paths
/// of files.
///
/// Safe to use from any thread.
class t_messageGuard {
public:
    /// How many messages of a kind are let through a minute.
    static constexpr int kLetThrough = 3;

    /// For a test of an emitter, which must see each of its messages.
    void setLetThrough(int perMinute) { _letThrough = perMinute; }

    /// A line to write in place of those held back.
    struct t_summary {
        std::string text;
        int level = 0; ///< the highest of those held back
        bool operator==(const t_summary&) const = default;
    };

    /// Whether `text` is to be written now. `level` tells how widely, for the summary: the caller
    /// chooses its meaning. The summaries of kinds whose minute has passed are appended to `due`,
    /// to be written before it.
    bool pass(std::string_view text, int level, std::vector<t_summary>& due);
    /// To be asked now and then, also when no message comes: the summaries whose minute has
    /// passed.
    std::vector<t_summary> due();
    /// At the end: the summaries of all that is still held back.
    std::vector<t_summary> rest();
    /// How many kinds are remembered now: those whose minute is not over.
    std::size_t kindsFollowed();

    /// The kind of a message: its source, and its other text with each number made "#". Paths are
    /// kept as they are.
    static std::string kindOf(std::string_view text);

private:
    struct t_kind {
        t_clock::t_duration minuteEnd{}; ///< monotonic
        int said = 0;
        int heldBack = 0;
        std::string lastText{}; ///< the latest of those held back
        int level = 0;
    };

    void collectDue(t_clock::t_duration now, std::vector<t_summary>& due);
    static t_summary summary(const t_kind& kind);

    std::atomic<int> _letThrough = kLetThrough;
    std::mutex _mutex;
    std::map<std::string, t_kind, std::less<>> _kinds;
    t_clock::t_duration _nextCollection{};
};
