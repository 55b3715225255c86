#include "support/lines.h"

#include "support/outputfile.h"

#include <QFile>

#include <cerrno>
#include <utility>

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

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
    : _path(path), _file(nullptr, &std::fclose), _splitter(maxLength) {
    const QByteArray name = QFile::encodeName(path);
    _file.reset(std::fopen(name.constData(), "rbe"));
    if (_file) {
        fill(); // so that a directory, which opens, fails here too
    } else {
        _error = fileErrorText("open", path, errno);
    }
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
    if (!_file) {
        return false;
    }
    _block.resize(kBlockBytes);
    const std::size_t count = std::fread(_block.data(), 1, _block.size(), _file.get());
    if (std::ferror(_file.get()) != 0) {
        _error = fileErrorText("read", _path, errno);
    }
    if (count < _block.size()) {
        _file.reset();
    }
    _unread = {_block.data(), count};
    return count > 0;
}
