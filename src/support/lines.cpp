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
    _error = _file.open(path);
    if (_file.isOpen()) {
        fill(); // so that a directory, which opens, fails here too
    }
}

t_lineReader::~t_lineReader() = default;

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
    if (!_file.isOpen()) {
        return false;
    }
    _block.resize(kBlockBytes);
    const ssize_t count = _file.read(_block.data(), _block.size(), [] {
        return QThread::currentThread()->isInterruptionRequested();
    });
    if (count < 0) {
        _error = fileErrorText("read", _path, errno);
    }
    if (count <= 0) {
        _file.close();
        return false;
    }
    _unread = {_block.data(), static_cast<std::size_t>(count)};
    return true;
}

std::string t_inputFile::open(const QString& path) {
    close();
    // Not held in the open by a FIFO without a writer: read() waits for one.
    const QByteArray name = QFile::encodeName(path);
    _descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (_descriptor < 0) {
        return fileErrorText("open", path, errno);
    }
    struct stat status = {};
    _waits = ::fstat(_descriptor, &status) == 0 && !S_ISREG(status.st_mode);
    return {};
}

void t_inputFile::close() {
    if (_descriptor >= 0) {
        ::close(std::exchange(_descriptor, -1));
    }
}

ssize_t t_inputFile::read(char* data, std::size_t size, const std::function<bool()>& stopped) {
    for (;;) {
        if (_waits) {
            pollfd ready = {_descriptor, POLLIN, 0};
            if (::poll(&ready, 1, kStopCheckMs) <= 0) {
                if (stopped && stopped()) {
                    return 0;
                }
                continue;
            }
        }
        const ssize_t count = ::read(_descriptor, data, size);
        if (count >= 0 || (errno != EINTR && errno != EAGAIN)) {
            return count;
        }
    }
}
