#include "support/outputfile.h"

#include "support/qtbytes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
/// Enough for the files that one writer takes turns with; a writer that names a new file each hour
/// forgets the oldest.
constexpr std::size_t kMaxFailedPaths = 16;
constexpr qint64 kTailBytes = 256 * 1024; ///< more than any record

/// Takes the last bytes off a regular file; on anything else it has no effect.
bool cutTail(int descriptor, std::size_t count) {
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 &&
           ::ftruncate(descriptor, status.st_size - static_cast<off_t>(count)) == 0;
}

/// Takes the advisory lock that keeps a second process from writing the same file. Readers, which
/// take no lock, go on reading.
bool holdAlone(int descriptor) {
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            // A file system that knows no locks still takes the records.
            return errno == ENOLCK || errno == EINVAL;
        }
    }
    return true;
}

/// The files that this process holds, by device and inode, so that a file held by another output of
/// the same run is not said to be another process's.
std::mutex heldMutex;
std::set<std::pair<dev_t, ino_t>> heldFiles;

std::pair<dev_t, ino_t> identityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

std::string fileHeldText(const QString& path, const struct stat& status) {
    bool heldHere = false;
    {
        const std::scoped_lock lock(heldMutex);
        heldHere = heldFiles.contains(identityOf(status));
    }
    return "Cannot open " + path.toStdString() +
           (heldHere ? ": another output of this run writes it"
                     : ": another process is writing it");
}

std::mutex interruptedMutex;
std::optional<std::set<QString>> interruptedPaths;

void noteInterrupted(const QString& path) {
    const std::scoped_lock lock(interruptedMutex);
    if (interruptedPaths) {
        interruptedPaths->insert(path);
    }
}

bool wasInterrupted(const QString& path) {
    const std::scoped_lock lock(interruptedMutex);
    return interruptedPaths && interruptedPaths->contains(path);
}

} // namespace

t_interruptedFiles::t_interruptedFiles() {
    const std::scoped_lock lock(interruptedMutex);
    interruptedPaths.emplace();
}

t_interruptedFiles::~t_interruptedFiles() {
    const std::scoped_lock lock(interruptedMutex);
    interruptedPaths.reset();
}

t_outputFile::t_outputFile(t_reporter reporter) : _reporter(std::move(reporter)) {}

t_outputFile::~t_outputFile() {
    if (isOpen() && _resumable) {
        noteInterrupted(_path);
    }
    close();
}

bool t_outputFile::open(const QString& path, e_mode mode) {
    close();
    _path = path;
    _continued = _lostRecords = false;

    _resumable = mode == e_mode::resume;
    // What another process wrote into a file while it held it is kept when this one gets it.
    const bool keep =
        mode == e_mode::append || (_resumable && wasInterrupted(path)) || path == _heldPath;
    // Truncated only once the lock is held, so that a second process destroys nothing.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    _descriptor = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (!isOpen()) {
        report("open", errno);
        _lostRecords = true;
        return false;
    }
    struct stat status = {};
    const bool regular = ::fstat(_descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const bool held = regular && !holdAlone(_descriptor);
    if (held || (regular && !keep && status.st_size > 0 && ::ftruncate(_descriptor, 0) != 0)) {
        const int error = errno;
        ::close(_descriptor);
        _descriptor = -1;
        _lostRecords = true;
        if (held && error == EWOULDBLOCK) {
            _heldPath = path;
            report(fileHeldText(path, status));
        } else {
            report(fileErrorText("open", path, error));
        }
        return false;
    }
    _heldPath.clear();
    if (regular) {
        const std::scoped_lock lock(heldMutex);
        _identity = identityOf(status);
        heldFiles.insert(*_identity);
    }
    _continued = regular && keep && status.st_size > 0;
    return true;
}

void t_outputFile::trimTail(const t_tailCheck& check) {
    QFile file(_path);
    if (!_continued || !file.open(QIODevice::ReadOnly) ||
        !file.seek(std::max<qint64>(file.size() - kTailBytes, 0))) {
        return;
    }
    const std::size_t count = check(asText(file.read(kTailBytes)));
    if (count > 0 && !cutTail(_descriptor, count)) {
        report("write", errno);
    }
}

void t_outputFile::write(std::string_view record) {
    if (!isOpen()) {
        return;
    }
    if (_buffer.size() >= kBufferBytes && !flush()) {
        _lostRecords = true;
        return;
    }
    _buffer += record;
}

bool t_outputFile::flush() {
    if (!isOpen()) {
        return false;
    }
    std::size_t done = 0;
    while (done < _buffer.size()) {
        const ssize_t count = ::write(_descriptor, _buffer.data() + done, _buffer.size() - done);
        if (count >= 0) {
            done += count;
        } else if (errno != EINTR) {
            const int error = errno;
            if (done > 0 && !cutTail(_descriptor, done)) {
                _buffer.erase(0, done);
            }
            report("write", error);
            return false;
        }
    }
    if (done > 0) {
        std::erase(_failedPaths, _path);
    }
    _buffer.clear();
    return true;
}

bool t_outputFile::writeNow(std::string_view record) {
    write(record);
    return flush();
}

bool t_outputFile::close() {
    if (isOpen()) {
        _lostRecords |= !flush();
        if (_identity) {
            // Before the lock goes with the descriptor, so that the next holder's entry stays.
            const std::scoped_lock lock(heldMutex);
            heldFiles.erase(*std::exchange(_identity, std::nullopt));
        }
        if (::close(_descriptor) != 0) {
            report("write", errno);
            _lostRecords = true;
        }
        _descriptor = -1;
        _buffer.clear();
    }
    return !_lostRecords;
}

void t_outputFile::report(std::string_view action, int error) {
    report(fileErrorText(action, _path, error));
}

void t_outputFile::report(const std::string& message) {
    if (std::ranges::find(_failedPaths, _path) != _failedPaths.end()) {
        return;
    }
    if (_failedPaths.size() == kMaxFailedPaths) {
        _failedPaths.pop_front();
    }
    _failedPaths.push_back(_path);
    _reporter(message);
}

QString safeFileName(QString name) {
    for (QChar& c : name) {
        if (c == '/' || c.category() == QChar::Other_Control) {
            c = '_';
        }
    }
    return name;
}

std::string fileErrorText(std::string_view action, const QString& path, int error) {
    return "Cannot " + std::string(action) + ' ' + path.toStdString() + ": " +
           std::generic_category().message(error);
}
