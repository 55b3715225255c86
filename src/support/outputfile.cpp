#include "support/outputfile.h"

#include "support/qtbytes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <map>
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

using t_identity = std::pair<dev_t, ino_t>;

/// The standard output or error where it is the file, else -1. Writing through a copy of its
/// descriptor keeps one position in the file for the records and for what the program prints, so
/// that neither writes over the other after a shell's ">".
int standardStreamOf(const t_identity& identity) {
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status = {};
        if (::fstat(stream, &status) == 0 && t_identity(status.st_dev, status.st_ino) == identity) {
            return stream;
        }
    }
    return -1;
}

} // namespace

struct t_outputFile::t_opening {
    int descriptor = -1;                ///< written through
    int lockHolder = -1;                ///< where that is a copy of the standard output's
    std::optional<t_identity> identity; ///< unknown where the file cannot be examined
    int users = 1;                      ///< guarded by openingsMutex
    std::mutex writing;                 ///< lets one output write at a time
};

namespace {

/// The files open in this process, by device and inode, so that a second output naming one of them
/// joins its opening: a second opening would meet the first one's lock as another process would.
std::mutex openingsMutex;
std::map<t_identity, std::shared_ptr<t_outputFile::t_opening>> openings;

/// Files that another process held when an output came to them, left for the rest of the run: what
/// that process wrote is neither destroyed nor continued out of order. Only the latest are kept,
/// since a writer does not come back to the files of earlier periods.
constexpr std::size_t kMaxLeftPaths = 4096;
std::mutex leftMutex;
std::set<QString> leftPaths;
std::deque<QString> leftOrder; ///< the oldest first

void leave(const QString& path) {
    const std::scoped_lock lock(leftMutex);
    if (!leftPaths.insert(path).second) {
        return;
    }
    leftOrder.push_back(path);
    if (leftOrder.size() > kMaxLeftPaths) {
        leftPaths.erase(leftOrder.front());
        leftOrder.pop_front();
    }
}

bool isLeft(const QString& path) {
    const std::scoped_lock lock(leftMutex);
    return leftPaths.contains(path);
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
    const bool wasLeft = isLeft(path);
    if (wasLeft && !_continuesBehindOthers) {
        _lostRecords = true; // said when it was found held
        return false;
    }

    // What another process wrote into a left file is kept, and continued behind, also by a writer
    // that has written there since.
    bool keep = mode == e_mode::append || wasLeft || (_resumable && wasInterrupted(path));
    // Truncated only once the lock is held, so that a second process destroys nothing.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (descriptor < 0) {
        report("open", errno);
        _lostRecords = true;
        return false;
    }
    struct stat status = {};
    const bool known = ::fstat(descriptor, &status) == 0;
    const bool regular = known && S_ISREG(status.st_mode);
    const t_identity identity = {status.st_dev, status.st_ino};
    bool held = false;
    int error = 0;
    {
        const std::scoped_lock lock(openingsMutex);
        if (const auto joined = known ? openings.find(identity) : openings.end();
            joined != openings.end()) {
            // Closing this second opening leaves the first one's lock in place.
            ::close(descriptor);
            _opening = joined->second;
            ++_opening->users;
            _continued = regular && keep && status.st_size > 0;
            return true;
        }
        const int stream = known ? standardStreamOf(identity) : -1;
        keep |= stream >= 0; // the shell has emptied it, or was told to append
        held = regular && !holdAlone(descriptor);
        if (held || (regular && !keep && status.st_size > 0 && ::ftruncate(descriptor, 0) != 0)) {
            error = errno;
            ::close(descriptor);
        } else {
            _opening = std::make_shared<t_opening>();
            _opening->descriptor = descriptor;
            if (const int copy = stream >= 0 ? ::fcntl(stream, F_DUPFD_CLOEXEC, 0) : -1;
                copy >= 0) {
                // The lock stays with an opening of this process's own.
                _opening->lockHolder = std::exchange(_opening->descriptor, copy);
            }
            if (known) {
                _opening->identity = identity;
                openings.emplace(identity, _opening);
            }
        }
    }
    if (!isOpen()) {
        _lostRecords = true;
        if (held && error == EWOULDBLOCK) {
            if (!wasLeft) { // else said when it was found held
                leave(path);
                report("Cannot open " + path.toStdString() + ": another process is writing it");
            }
        } else {
            report(fileErrorText("open", path, error));
        }
        return false;
    }
    _continued = regular && keep && status.st_size > 0;
    return true;
}

void t_outputFile::trimTail(const t_tailCheck& check) {
    if (!_continued) {
        return;
    }
    {
        // The tail of a file that other outputs write may be theirs.
        const std::scoped_lock lock(openingsMutex);
        if (_opening->users > 1) {
            return;
        }
    }
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.seek(std::max<qint64>(file.size() - kTailBytes, 0))) {
        return;
    }
    const std::size_t count = check(asText(file.read(kTailBytes)));
    if (count > 0 && !cutTail(_opening->descriptor, count)) {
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
    int error = 0;
    {
        // Whole records, and none of another output's in between.
        const std::scoped_lock lock(_opening->writing);
        const int descriptor = _opening->descriptor;
        while (done < _buffer.size() && error == 0) {
            const ssize_t count = ::write(descriptor, _buffer.data() + done, _buffer.size() - done);
            if (count >= 0) {
                done += count;
            } else if (errno != EINTR) {
                error = errno;
                if (done > 0 && !cutTail(descriptor, done)) {
                    _buffer.erase(0, done);
                }
            }
        }
    }
    if (error != 0) {
        report("write", error);
        return false;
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
        int error = 0;
        {
            const std::scoped_lock lock(openingsMutex);
            if (--_opening->users == 0) {
                if (_opening->identity) {
                    openings.erase(*_opening->identity);
                }
                if (_opening->lockHolder >= 0) {
                    ::close(_opening->lockHolder);
                }
                if (::close(_opening->descriptor) != 0) {
                    error = errno;
                }
            }
        }
        _opening.reset();
        _buffer.clear();
        if (error != 0) {
            report("write", error);
            _lostRecords = true;
        }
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
