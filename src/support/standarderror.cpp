#include "support/standarderror.h"

#include "support/clock.h"
#include "support/numbertext.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Many thousand lines: more than a logger that pauses lets pile up.
constexpr std::size_t kMaxBacklogBytes = 1024 * 1024;
/// As for the other pipes and FIFOs: how long the end waits at most for the reader to take what
/// waits, and after how long without progress it gives up.
constexpr std::chrono::milliseconds kDrainLimit{2'500};
constexpr std::chrono::milliseconds kStalledAfter{500};
/// What waits for the reporter, which serve() empties: each a stall of a megabyte of lines.
constexpr std::size_t kMaxReports = 16;

long long linesIn(std::string_view text) {
    return std::max<long long>(std::ranges::count(text, '\n'), text.empty() ? 0 : 1);
}

/// Writes all of `text` where that waits if it must, as a terminal or a file is written.
void writeAtOnce(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count >= 0) {
            text.remove_prefix(count);
        } else if (errno != EINTR) {
            return; // nowhere to say it
        }
    }
}

void finishStandardError() {
    standardError().finish();
}

} // namespace

t_lineOutput::t_lineOutput(int descriptor, std::string name)
    : _descriptor(descriptor), _name(std::move(name)) {}

t_lineOutput::~t_lineOutput() {
    if (_own >= 0) {
        ::close(_own);
    }
}

void t_lineOutput::setReporter(t_reporter reporter) {
    const std::scoped_lock lock(_mutex);
    _reporter = std::move(reporter);
}

void t_lineOutput::follow() {
    struct stat status = {};
    if (::fstat(_descriptor, &status) != 0) {
        _identity.reset();
        _way = e_way::atOnce; // whose writes fail, as they would have
        return;
    }
    if (const std::pair identity(status.st_dev, status.st_ino); identity != _identity) {
        _identity = identity;
        if (_own >= 0) {
            ::close(std::exchange(_own, -1));
        }
        _broken = false;
        if (S_ISSOCK(status.st_mode)) {
            _way = e_way::dontWait;
        } else if (S_ISFIFO(status.st_mode)) {
            // A pipe's reader can only go away, so this works whenever a write could.
            const std::string path = "/proc/self/fd/" + std::to_string(_descriptor);
            _own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            _way = _own >= 0 ? e_way::ownOpening : e_way::pollFirst;
        } else {
            _way = e_way::atOnce;
            drain(); // what waited for a pipe before
        }
    }
}

ssize_t t_lineOutput::put(const char* data, std::size_t size) {
    switch (_way) {
    case e_way::ownOpening:
        return ::write(_own, data, size);
    case e_way::dontWait:
        return ::send(_descriptor, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    case e_way::pollFirst:
        // A pipe that can be written at all takes PIPE_BUF bytes without a wait.
        if (pollfd ready = {_descriptor, POLLOUT, 0}; ::poll(&ready, 1, 0) != 1) {
            errno = EAGAIN;
            return -1;
        }
        return ::write(_descriptor, data, std::min<std::size_t>(size, PIPE_BUF));
    case e_way::atOnce:
        break;
    }
    writeAtOnce(_descriptor, {data, size});
    return static_cast<ssize_t>(size);
}

void t_lineOutput::drain() {
    while (waiting() > 0 && !_broken) {
        // Whole lines of at most PIPE_BUF bytes, which a pipe takes whole or not at all, so that
        // no line of another writer, such as the standard output's in the same pipe, comes into
        // the middle of one.
        const std::string_view rest = std::string_view(_backlog).substr(_taken);
        std::size_t size = rest.size();
        if (size > PIPE_BUF) {
            const std::size_t end = rest.rfind('\n', PIPE_BUF - 1);
            size = end != std::string_view::npos ? end + 1 : rest.size();
        }
        const ssize_t count = put(rest.data(), size);
        if (count >= 0) {
            _taken += count;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else if (errno != EINTR) {
            // As a pipe whose reader has gone: nothing will be taken again.
            _broken = _dropping = true;
            _dropped += linesIn(rest);
            _lost = true;
            _taken = _backlog.size();
        }
    }
    if (_taken == _backlog.size()) {
        _backlog.clear();
        _taken = 0;
    } else if (_taken >= _backlog.size() / 2) {
        _backlog.erase(0, _taken);
        _taken = 0;
    }
}

std::string t_lineOutput::droppedText() const {
    return formatText("%s: its reader took no more, so %lld line%s dropped", _name.c_str(),
                      _dropped, _dropped == 1 ? " was" : "s were");
}

void t_lineOutput::sayDropped() {
    if (_dropping && waiting() == 0 && !_broken) {
        report(droppedText());
        _backlog += droppedText() + '\n';
        _dropping = false;
        _dropped = 0;
    }
}

void t_lineOutput::report(std::string text) {
    if (_reports.size() < kMaxReports) {
        _reports.push_back(std::move(text));
    }
}

void t_lineOutput::write(std::string_view lines) {
    const std::scoped_lock lock(_mutex);
    follow();
    if (_way == e_way::atOnce) {
        writeAtOnce(_descriptor, lines);
        return;
    }
    drain();
    sayDropped();
    if (!_dropping && waiting() + lines.size() <= kMaxBacklogBytes) {
        _backlog += lines;
    } else {
        if (!_dropping && !_broken) {
            report(_name + ": its reader takes no more, so lines are dropped");
        }
        _dropping = true;
        _dropped += linesIn(lines);
        _lost = true;
    }
    drain();
}

void t_lineOutput::serve() {
    std::vector<std::string> reports;
    t_reporter reporter;
    {
        const std::scoped_lock lock(_mutex);
        if (_way != e_way::atOnce) {
            drain();
            sayDropped();
            drain();
        }
        reports.swap(_reports);
        reporter = _reporter;
    }
    if (reporter) {
        for (const std::string& text : reports) {
            reporter(text);
        }
    }
}

void t_lineOutput::finish() {
    {
        const std::scoped_lock lock(_mutex);
        const t_deadline limit(kDrainLimit);
        while (_way != e_way::atOnce) {
            drain();
            sayDropped();
            if (waiting() == 0 || _broken || limit.expired()) {
                break;
            }
            // A reader that takes nothing for a while has stopped.
            pollfd ready = {pollDescriptor(), POLLOUT, 0};
            if (::poll(&ready, 1, static_cast<int>(limit.nextWait(kStalledAfter).count())) == 0) {
                break;
            }
        }
        if (waiting() > 0) {
            _dropping = true;
            _dropped += linesIn(std::string_view(_backlog).substr(_taken));
            _lost = true;
        }
        _backlog.clear();
        _taken = 0;
        if (_dropping) {
            const std::string text = droppedText();
            report(text);
            if (!_broken) {
                // The last chance to say it here, which the reader may well not take.
                _backlog = text + '\n';
                drain();
                _backlog.clear();
                _taken = 0;
            }
            _dropping = false;
            _dropped = 0;
        }
    }
    serve();
}

bool t_lineOutput::lostLines() const {
    const std::scoped_lock lock(_mutex);
    return _lost;
}

t_lineOutput& standardError() {
    // Never destroyed, so that what is said after the static objects have gone has its way too.
    static t_lineOutput* const output = [] {
        auto* const made = new t_lineOutput(STDERR_FILENO, "standard error");
        std::atexit(finishStandardError);
        return made;
    }();
    return *output;
}

void putErrorLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    standardError().write(text);
}
