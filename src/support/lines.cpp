#include "support/lines.h"

#include "support/outputfile.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
/// How often a wait for input asks whether its thread is to stop.
constexpr int kStopCheckMs = 100;

/// Waits until the descriptor has something to read, or tells that its writer has gone. False
/// when the reading thread is asked to stop first.
bool awaitInput(int descriptor) {
    const QThread* thread = QThread::currentThread();
    for (;;) {
        pollfd ready = {descriptor, POLLIN, 0};
        if (::poll(&ready, 1, kStopCheckMs) > 0) {
            return true;
        }
        if (thread->isInterruptionRequested()) {
            return false;
        }
    }
}

} // namespace

std::optional<std::string_view> t_lineSplitter::next(std::string_view& block) {
    const std::size_t end = block.find('\n');
    const bool complete = end != std::string_view::npos;
    const std::string_view head = block.substr(0, end);
    block.remove_prefix(head.size() + (complete ? 1 : 0));
    if (complete && _pending.empty()) {
        return finish(head);
    }
    // Two more than the limit tell a line that is too long from one that ends in CR LF.
    _pending += head.substr(0, _maxLength + 2 - _pending.size());
    return complete ? takeRest() : std::nullopt;
}

std::optional<std::string_view> t_lineSplitter::takeRest() {
    if (_pending.empty()) {
        return std::nullopt;
    }
    _line.swap(_pending);
    _pending.clear();
    return finish(_line);
}

std::string_view t_lineSplitter::finish(std::string_view line) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    _wasCut = line.size() > _maxLength;
    return line.substr(0, _maxLength);
}

t_lineReader::t_lineReader(const QString& path, std::size_t maxLength)
    : _path(path), _splitter(maxLength) {
    // Not held in the open by a FIFO without a writer: fill() waits for one.
    const QByteArray name = QFile::encodeName(path);
    _descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (_descriptor >= 0) {
        struct stat status = {};
        _waits = ::fstat(_descriptor, &status) == 0 && !S_ISREG(status.st_mode);
        fill(); // so that a directory, which opens, fails here too
    } else {
        _error = fileErrorText("open", path, errno);
    }
}

t_lineReader::~t_lineReader() {
    closeFile();
}

std::optional<std::string_view> t_lineReader::next() {
    if (std::exchange(_repeat, false)) {
        return _line;
    }
    do {
        _line = _splitter.next(_unread);
    } while (!_line && fill());
    if (!_line) {
        _line = _splitter.takeRest();
        _terminated = _terminated && !_line;
    }
    _lineNumber += _line ? 1 : 0;
    return _line;
}

bool t_lineReader::fill() {
    _unread = {};
    if (_descriptor < 0) {
        return false;
    }
    _block.resize(kBlockBytes);
    ssize_t count = 0;
    do {
        if (_waits && !awaitInput(_descriptor)) {
            closeFile();
            return false;
        }
        count = ::read(_descriptor, _block.data(), _block.size());
    } while (count < 0 && (errno == EINTR || errno == EAGAIN));
    if (count < 0) {
        _error = fileErrorText("read", _path, errno);
    }
    if (count <= 0) {
        closeFile();
        return false;
    }
    _unread = {_block.data(), static_cast<std::size_t>(count)};
    return true;
}

void t_lineReader::closeFile() {
    if (_descriptor >= 0) {
        ::close(std::exchange(_descriptor, -1));
    }
}
