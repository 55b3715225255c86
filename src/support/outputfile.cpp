#include "support/outputfile.h"

#include "support/clock.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"
#include "support/reportpace.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
/// Enough for the files that one writer takes turns with; a writer that names a new file each hour
/// forgets the oldest.
constexpr std::size_t kMaxFailedPaths = 16;
constexpr qint64 kTailBytes = 256 * 1024; ///< more than any record
/// What a pipe or FIFO may hold back of records its reader has not taken yet: several seconds of
/// the feed of 300 multi-system streams, as a port's client may.
constexpr std::size_t kMaxBacklogBytes = 16 * 1024 * 1024;
/// How long closing a pipe or FIFO waits at most for its reader to take what is held back.
constexpr std::chrono::milliseconds kDrainLimit{2'500};
constexpr std::chrono::milliseconds kStalledAfter{500};
/// Never waits: neither for a FIFO's reader to come nor for a reader to take more.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK;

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
    explicit t_opening(const QString& path)
        : name(QFile::encodeName(path)),
          dropText(path.toStdString() + ": its reader takes no more, so records are dropped"),
          skipped(dropText, "record") {}

    /// Writes what the backlog holds, as far as the descriptor takes it. Gives the error that ends
    /// writing, if any. Guarded by `writing`, as is all below.
    int drain();
    /// Takes `count` records for the backlog, or drops them when it is full. `said` gets what is to
    /// be reported of those dropped, when it is due.
    bool hold(std::string_view records, int count, std::optional<std::string>& said);

    int descriptor = -1;                ///< written through; none while a FIFO has no reader yet
    int lockHolder = -1;                ///< where that is a copy of the standard output's
    std::optional<t_identity> identity; ///< unknown where the file cannot be examined
    int users = 1;                      ///< guarded by openingsMutex
    std::mutex writing;                 ///< lets one output write at a time
    /// A pipe, FIFO or device, which may take less than it is given. Its records queue up in the
    /// backlog, whole and in their order, so that none of another output comes in between.
    bool queued = false;
    const QByteArray name; ///< to open a FIFO once a reader has come
    const std::string dropText;
    std::string backlog;
    std::size_t taken = 0; ///< of the backlog's bytes
    t_pacedReport skipped;
};

int t_outputFile::t_opening::drain() {
    if (descriptor < 0) {
        // Without O_CREAT: a FIFO that has gone since is not made a plain file.
        descriptor = ::open(name.constData(), kOpenFlags & ~O_CREAT);
        if (descriptor < 0) {
            return errno == ENXIO ? 0 : errno; // still no reader
        }
    }
    while (taken < backlog.size()) {
        const ssize_t count = ::write(descriptor, backlog.data() + taken, backlog.size() - taken);
        if (count >= 0) {
            taken += count;
        } else if (errno == EAGAIN) {
            return 0;
        } else if (errno != EINTR) {
            const int error = errno;
            backlog.clear();
            taken = 0;
            return error;
        }
    }
    backlog.clear();
    taken = 0;
    return 0;
}

bool t_outputFile::t_opening::hold(std::string_view records, int count,
                                   std::optional<std::string>& said) {
    if (taken > 0 && taken >= backlog.size() / 2) {
        backlog.erase(0, taken);
        taken = 0;
    }
    if (backlog.size() - taken + records.size() <= kMaxBacklogBytes) {
        backlog += records;
        said = skipped.due();
        return true;
    }
    for (int record = 0; record < count; ++record) {
        if (std::optional<std::string> now = skipped.count([this] { return dropText; })) {
            said = std::move(now);
        }
    }
    return false;
}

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

/// The order that a writer asked for, and where the open file stands in it.
struct t_outputFile::t_order {
    explicit t_order(t_recordOrder declared)
        : rules(std::move(declared)),
          skipped(rules.source + ": " + rules.unit + "(s) " + phrase() + " the file", rules.unit) {}

    std::string phrase() const {
        return rules.rule == t_recordOrder::e_rule::forward ? "not later than the last of"
                                                            : "already in";
    }
    void clear() {
        last.reset();
        namesOfLast.clear();
        held.clear();
    }
    /// Notes the key as the file's, if it goes in; false if it does not.
    bool take(const t_recordKey& key) {
        if (rules.rule == t_recordOrder::e_rule::once) {
            return held.insert(key).second;
        }
        if (last && key.time < *last) {
            return false;
        }
        if (!last || key.time > *last) {
            last = key.time;
            namesOfLast.clear();
        }
        return namesOfLast.insert(key.name).second;
    }

    const t_recordOrder rules;
    t_pacedReport skipped; ///< may come for every record of a source that resends
    // For `forward`: the time of the file's last records and what tells those apart.
    std::optional<std::int64_t> last;
    std::set<std::string> namesOfLast;
    std::set<t_recordKey> held; ///< for `once`: all keys of the file
};

t_outputFile::t_outputFile(t_reporter reporter) : _reporter(std::move(reporter)) {}

t_outputFile::~t_outputFile() {
    if (isOpen() && _resumable) {
        noteInterrupted(_path);
    }
    close();
}

void t_outputFile::keepOrder(t_recordOrder order) {
    tellRestOfSkipped();
    _order = std::make_unique<t_order>(std::move(order));
}

bool t_outputFile::open(const QString& path, e_mode mode) {
    close();
    _path = path;
    _continued = _lostRecords = false;
    if (_order) {
        _order->clear();
    }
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
    const QByteArray name = QFile::encodeName(path);
    int descriptor = ::open(name.constData(), kOpenFlags, 0666);
    struct stat status = {};
    bool known = false;
    if (descriptor >= 0) {
        known = ::fstat(descriptor, &status) == 0;
    } else if (errno == ENXIO && ::stat(name.constData(), &status) == 0 &&
               S_ISFIFO(status.st_mode)) {
        known = true; // a FIFO that no program reads yet
    } else {
        report("open", errno);
        _lostRecords = true;
        return false;
    }
    const bool regular = known && S_ISREG(status.st_mode);
    const t_identity identity = {status.st_dev, status.st_ino};
    bool held = false;
    bool awaitsReader = false;
    int error = 0;
    bool joinsOther = false;
    {
        const std::scoped_lock lock(openingsMutex);
        if (const auto joined = known ? openings.find(identity) : openings.end();
            joined != openings.end()) {
            // Closing this second opening leaves the first one's lock in place.
            if (descriptor >= 0) {
                ::close(descriptor);
            }
            _opening = joined->second;
            ++_opening->users;
            _continued = regular && keep && status.st_size > 0;
            joinsOther = true;
        } else {
            const int stream = known ? standardStreamOf(identity) : -1;
            keep |= stream >= 0; // the shell has emptied it, or was told to append
            held = regular && !holdAlone(descriptor);
            if (held ||
                (regular && !keep && status.st_size > 0 && ::ftruncate(descriptor, 0) != 0)) {
                error = errno;
                ::close(descriptor);
            } else {
                _opening = std::make_shared<t_opening>(path);
                _opening->descriptor = descriptor;
                _opening->queued = !regular;
                awaitsReader = descriptor < 0;
                // A pipe or terminal keeps no position, and its own opening never waits.
                if (const int copy =
                        regular && stream >= 0 ? ::fcntl(stream, F_DUPFD_CLOEXEC, 0) : -1;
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
    }
    if (joinsOther) {
        adoptKeysOfFile(); // of the file that this output joins
        return true;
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
    if (awaitsReader) {
        report(path.toStdString() +
               ": no program reads it yet; its records are held until one opens it");
    }
    _continued = regular && keep && status.st_size > 0;
    adoptKeysOfFile();
    return true;
}

void t_outputFile::adoptKeysOfFile() {
    if (!_order || !_continued) {
        return;
    }
    _order->clear();
    QFile file(_path);
    const bool whole = _order->rules.rule == t_recordOrder::e_rule::once;
    if (!file.open(QIODevice::ReadOnly) ||
        (!whole && !file.seek(std::max<qint64>(file.size() - kTailBytes, 0)))) {
        return;
    }
    const QByteArray bytes = whole ? file.readAll() : file.read(kTailBytes);
    // Whole lines only: a line that a kill has cut short is no record.
    std::string_view text = asText(bytes);
    text = text.substr(0, text.rfind('\n') + 1);
    for (const t_recordKey& key : _order->rules.keysIn(text)) {
        _order->take(key);
    }
}

bool t_outputFile::takesInOrder(const t_recordKey& key) {
    if (_order->take(key)) {
        return true;
    }
    const std::optional<std::string> line = _order->skipped.count([&] {
        const t_recordOrder& rules = _order->rules;
        return rules.source + ": " + rules.unit + ' ' + rules.describe(key) + ' ' +
               _order->phrase() + ' ' + _path.toStdString() + ", skipped";
    });
    if (line && _order->rules.notice) {
        _order->rules.notice(*line);
    }
    return false;
}

void t_outputFile::tellRestOfSkipped() {
    if (!_order) {
        return;
    }
    if (const std::optional<std::string> line = _order->skipped.rest();
        line && _order->rules.notice) {
        _order->rules.notice(*line);
    }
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
    } else if (count > 0) {
        adoptKeysOfFile(); // without the part cut off
    }
}

void t_outputFile::write(std::string_view record) {
    if (!isOpen()) {
        return;
    }
    if (_order) {
        if (const std::optional<t_recordKey> key = _order->rules.keyOf(record);
            key && !takesInOrder(*key)) {
            return;
        }
    }
    if (_buffer.size() >= kBufferBytes && !flush()) {
        _lostRecords = true;
        return;
    }
    _buffer += record;
    ++_bufferedRecords;
}

bool t_outputFile::flush() {
    if (!isOpen()) {
        return false;
    }
    if (_opening->queued) {
        return flushQueued();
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
    _bufferedRecords = 0;
    return true;
}

bool t_outputFile::flushQueued() {
    std::optional<std::string> dropped;
    bool held = true;
    bool delivered = false;
    int error = 0;
    {
        const std::scoped_lock lock(_opening->writing);
        t_opening& opening = *_opening;
        held = _buffer.empty() || opening.hold(_buffer, _bufferedRecords, dropped);
        error = opening.drain();
        delivered = opening.descriptor >= 0 && opening.backlog.empty();
    }
    _buffer.clear();
    _bufferedRecords = 0;
    // Said outside the lock, since the log may write into the same file.
    if (dropped) {
        _reporter(*dropped);
    }
    if (error != 0) {
        report("write", error);
        return false;
    }
    if (delivered) {
        std::erase(_failedPaths, _path);
    }
    _lostRecords |= !held;
    return held;
}

bool t_outputFile::writeNow(std::string_view record) {
    write(record);
    return flush();
}

bool t_outputFile::close() {
    if (isOpen()) {
        _lostRecords |= !flush();
        int error = 0;
        bool last = false;
        {
            const std::scoped_lock lock(openingsMutex);
            last = --_opening->users == 0;
            if (last && _opening->identity) {
                openings.erase(*_opening->identity);
            }
        }
        // No other output has this opening any more, so that the wait blocks none of them.
        std::vector<std::string> dropped;
        if (last) {
            if (_opening->queued) {
                dropped = drainAtEnd(*_opening, error);
            }
            if (_opening->lockHolder >= 0) {
                ::close(_opening->lockHolder);
            }
            if (_opening->descriptor >= 0 && ::close(_opening->descriptor) != 0) {
                error = errno;
            }
        }
        _opening.reset();
        _buffer.clear();
        _bufferedRecords = 0;
        for (const std::string& line : dropped) {
            _reporter(line);
            _lostRecords = true;
        }
        if (error != 0) {
            report("write", error);
            _lostRecords = true;
        }
        tellRestOfSkipped();
    }
    return !_lostRecords;
}

std::vector<std::string> t_outputFile::drainAtEnd(t_opening& opening, int& error) {
    const std::scoped_lock lock(opening.writing);
    const t_deadline limit(kDrainLimit);
    while ((error = opening.drain()) == 0 && opening.descriptor >= 0 && !opening.backlog.empty() &&
           !limit.expired()) {
        // A reader that takes nothing for a while has stopped.
        pollfd ready = {opening.descriptor, POLLOUT, 0};
        if (::poll(&ready, 1, static_cast<int>(limit.nextWait(kStalledAfter).count())) == 0) {
            break;
        }
    }
    std::vector<std::string> said;
    if (std::optional<std::string> line = opening.skipped.rest()) {
        said.push_back(std::move(*line));
    }
    if (const std::size_t left = opening.backlog.size() - opening.taken; left > 0) {
        said.push_back(formatText(
            "%s: %s, so its last %zu bytes were dropped at the end", opening.name.constData(),
            opening.descriptor < 0 ? "no program opened it" : "its reader took no more", left));
    }
    return said;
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

void putLineUnlessStalled(std::string_view line) {
    pollfd ready = {STDOUT_FILENO, POLLOUT, 0};
    if (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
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
