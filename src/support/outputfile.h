#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// Receives the text of a failure that the user must hear of.
using t_reporter = std::function<void(const std::string& message)>;
/// Given the last bytes of a file, says how many of them must go before anything is appended.
using t_tailCheck = std::function<std::size_t(std::string_view tail)>;

/// Where a record stands in the order of its file: its time, in a unit of its writer's choosing,
/// and what tells apart the records of one time, such as a satellite or a sentence's kind.
struct t_recordKey {
    std::int64_t time = 0;
    std::string name;

    auto operator<=>(const t_recordKey&) const = default;
};

/// How a writer's records go forward in a file: it says how to read the key of a record and the
/// keys of what a file holds, and t_outputFile skips each record that would go back or that the
/// file holds already, also a file that it continues, and tells of those through a paced report.
struct t_recordOrder {
    enum class e_rule {
        /// None earlier than the last of the file, nor one of that time twice: epochs, sentences.
        forward,
        /// Each key once, in any order of time: the ephemerides of many satellites. The whole file
        /// is read for the keys it holds, which suits files of a day or less.
        once,
    };
    using t_keyOf = std::function<std::optional<t_recordKey>(std::string_view record)>;
    using t_keysIn = std::function<std::vector<t_recordKey>(std::string_view text)>;

    e_rule rule = e_rule::forward;
    /// The key of a record that write() is given; none for one outside the order, such as a header.
    t_keyOf keyOf;
    /// The keys of the whole records in a file's text: its tail for `forward`, all for `once`.
    t_keysIn keysIn;
    /// Who tells of the records skipped, and what they are: "DEMO" and "NMEA sentence" give
    /// "DEMO: NMEA sentence(s) not later than the last of the file".
    std::string source;
    std::string unit;
    /// A record's own words, such as "GPGGA of 2024-05-15 10:00:00", for the report that names it.
    std::function<std::string(const t_recordKey& key)> describe;
    /// Hears of the records skipped. They are no failure, so they are not for the t_reporter of
    /// the file's failures.
    t_reporter notice;
};

/// A file that the program writes: the one place that opens, appends or truncates, and reports.
///
/// While it is open, the file is held against other processes: one that comes to it is told that
/// another process is writing it, and leaves it as it was. This process then leaves that file alone
/// for the rest of the run, even once it is free, so that two runs never mix their records in it;
/// its writers go on with their next files. A writer that keeps its records in order behind any
/// others (continueBehindOthers) instead continues the file once the other process has let it go.
/// Readers are not hindered.
///
/// The outputs of this process that name one file, by the same path, through a link or through a
/// device such as /dev/stdout, share one opening of it: the first truncates it if its mode says so,
/// the others append, and each flush() reaches the file whole between those of the others.
///
/// A failure is reported with the name and the reason, and once for each file until that has been
/// written again: a writer that comes back to a file that still fails stays quiet. Each write() is
/// one record that reaches the file whole or not at all: while the disk is full the first records
/// (a header, say) are kept and tried again at each flush, and later ones are dropped.
class t_outputFile {
public:
    enum class e_mode {
        truncate,
        append,
        resume, ///< truncate, unless the file was interrupted; see t_interruptedFiles
    };

    explicit t_outputFile(t_reporter reporter);
    ~t_outputFile();
    t_outputFile(const t_outputFile&) = delete;
    t_outputFile& operator=(const t_outputFile&) = delete;

    /// For a writer whose records only go forward in time behind what a file holds, as one that
    /// stamps them with the current time, or skips what is not later than the file's last epoch: a
    /// file that another process held is appended to once that process has let it go.
    void continueBehindOthers() { _continuesBehindOthers = true; }
    /// Keeps the records of write() in this order in every file that this object opens, from the
    /// next open(). What is skipped is told to `order.notice`, paced, and the rest of the count
    /// when the file is closed.
    void keepOrder(t_recordOrder order);
    /// Closes the file before, and opens or creates this one. Directories are not created.
    bool open(const QString& path, e_mode mode);
    /// Right after open(): takes off a continued file what the check names, such as a record that
    /// a kill has torn.
    void trimTail(const t_tailCheck& check);
    /// Buffers one record; does nothing while no file is open, or when the record is out of the
    /// order that keepOrder() asks for.
    void write(std::string_view record);
    /// Hands what is buffered to the system. False when that fails or no file is open.
    bool flush();
    /// write() and flush(), for real-time files that others read as they grow.
    bool writeNow(std::string_view record);
    /// False when anything written since open() was lost.
    bool close();

    bool isOpen() const { return _opening != nullptr; }
    /// The name last given to open(), whether that worked or not.
    const QString& path() const { return _path; }
    /// Whether the file was opened for appending and already held something, such as its header.
    bool isContinued() const { return _continued; }

    /// The one opening of a file that all outputs naming it write through.
    struct t_opening;

private:
    struct t_order;

    /// Learns the keys of what the open file holds, after the part that trimTail() cut off.
    void adoptKeysOfFile();
    /// Whether a record of this key goes into the open file; tells of one that does not.
    bool takesInOrder(const t_recordKey& key);
    void tellRestOfSkipped();
    /// For a pipe, FIFO or device: what its reader does not take at once waits in a bounded
    /// backlog.
    bool flushQueued();
    /// Gives the reader what is held back, within a limit, and what is to be said of the rest.
    /// `error` gets the reason why writing failed, if it did.
    static std::vector<std::string> drainAtEnd(t_opening& opening, int& error);
    void report(std::string_view action, int error);
    void report(const std::string& message);

    t_reporter _reporter;
    QString _path;
    /// Files whose failure was reported and that have not been written since, the latest last.
    std::deque<QString> _failedPaths;
    std::shared_ptr<t_opening> _opening; ///< while the file is open
    std::unique_ptr<t_order> _order;     ///< where the writer asks for one
    std::string _buffer;
    int _bufferedRecords = 0;
    bool _resumable = false;
    bool _continuesBehindOthers = false;
    bool _continued = false;
    bool _lostRecords = false;
};

/// While this lives, a file in the mode `resume` that is still open when its writer ends is
/// continued by the next one. So a stream that is restarted within a run, say for a new password,
/// keeps what it has written. There is at most one.
class t_interruptedFiles {
public:
    t_interruptedFiles();
    ~t_interruptedFiles();
    t_interruptedFiles(const t_interruptedFiles&) = delete;
    t_interruptedFiles& operator=(const t_interruptedFiles&) = delete;
};

/// Puts a line on the standard output, unless that is a pipe whose reader takes no more, such as
/// one that the feed has filled: the line is then dropped, so that the run is not held there.
void putLineUnlessStalled(std::string_view line);

/// A name from outside as one component of a path: "/" and control characters become "_".
QString safeFileName(QString name);

/// The message for a file that failed, such as "Cannot open /data/x: Permission denied".
std::string fileErrorText(std::string_view action, const QString& path, int error);
