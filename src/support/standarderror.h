#pragma once

#include "support/outputfile.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

/// Lines for standard error, or for another descriptor that a program may read, written so that
/// no reader holds the run.
///
/// A terminal or a file takes each line at once, as it comes. A pipe, FIFO or socket, whose reader
/// may stop, as a logger that hangs or `| sleep 600` do, gets what it takes without a wait: the
/// rest waits in a bounded backlog, whole lines in their order. Once that is full, lines are
/// dropped and counted until the reader has taken all that waits; then a line says, where they
/// would have stood, how many were dropped. The reporter, the log, hears of it too.
///
/// Its own opening of a pipe or FIFO is the only one that does not block: the one it shares with
/// the shell, and perhaps with the standard output through `2>&1`, keeps its flags.
///
/// Safe to use from any thread.
class t_lineOutput {
public:
    /// `name` stands in what is said of dropped lines. `descriptor` stays open: this is not its
    /// owner. What it names is looked at again with each line, so that it may be redirected.
    t_lineOutput(int descriptor, std::string name);
    ~t_lineOutput();
    t_lineOutput(const t_lineOutput&) = delete;
    t_lineOutput& operator=(const t_lineOutput&) = delete;

    /// Hears when lines begin to be dropped and how many were, such as the log: from serve() and
    /// finish(), without a lock held, so that it may write here in turn.
    void setReporter(t_reporter reporter);
    /// One or more whole lines, each ending in a line feed, which are kept together.
    void write(std::string_view lines);
    /// Hands the reader what waits, as far as it takes it, and the reporter what it is to hear.
    /// Asked now and then, so that what waits goes out and the count is said once the reader takes
    /// again, also when no line comes.
    void serve();
    /// At the end: gives the reader what waits until it takes nothing for half a second, 2.5
    /// seconds at most, as the other outputs do, drops the rest and says how many lines were
    /// dropped. Lines that come later start anew.
    void finish();
    /// Whether any line has been dropped so far: a replay or batch job, whose results may be lines
    /// here, has then not given them all.
    bool lostLines() const;

private:
    enum class e_way {
        atOnce,     ///< a terminal or a file, which is written as it comes
        ownOpening, ///< a pipe or FIFO, through a non-blocking opening of its own
        pollFirst,  ///< a pipe or FIFO that cannot be opened anew: only as much as it takes at once
        dontWait,   ///< a socket, which is told on each send not to wait
    };

    /// Looks at what the descriptor names, and follows it where that has changed.
    void follow();
    /// Gives the reader what waits, as far as it takes it without a wait.
    void drain();
    /// One write that does not wait; -1 with EAGAIN where the reader takes nothing now.
    ssize_t put(const char* data, std::size_t size);
    /// Once all that waited has gone, puts the count of those dropped in their place.
    void sayDropped();
    /// Keeps `text` for the reporter.
    void report(std::string text);
    std::string droppedText() const;
    std::size_t waiting() const { return _backlog.size() - _taken; }
    int pollDescriptor() const { return _own >= 0 ? _own : _descriptor; }

    const int _descriptor;
    const std::string _name;
    mutable std::mutex _mutex; ///< guards all below
    t_reporter _reporter;
    std::optional<std::pair<dev_t, ino_t>> _identity; ///< of what the descriptor named last
    e_way _way = e_way::atOnce;
    int _own = -1;
    std::string _backlog;
    std::size_t _taken = 0; ///< of the backlog's bytes
    bool _dropping = false; ///< from a line that found the backlog full until it has gone out
    bool _broken = false;   ///< the reader is gone: all is dropped
    long long _dropped = 0;
    bool _lost = false;                ///< since the start
    std::vector<std::string> _reports; ///< for the reporter
};

/// The one writer of standard error, which every line there takes, from the first of the program
/// to its last: it lives until the process ends, and at its exit is given its finish().
t_lineOutput& standardError();
/// Writes `line` and a line feed to standard error.
void putErrorLine(std::string_view line);
