#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

/// Cuts bytes that arrive in blocks of any size into lines, in bounded memory.
///
/// A line comes without its line feed and without a carriage return before that. A line longer
/// than the limit is cut to it, and wasCut() says so.
class t_lineSplitter {
public:
    explicit t_lineSplitter(std::size_t maxLength) : _maxLength(maxLength) {}

    /// Takes the next complete line off the front of `block`. When there is none, the rest of the
    /// block is kept for the next call. The line is valid until then, and as long as the block.
    std::optional<std::string_view> next(std::string_view& block);
    /// What stands behind the last line feed so far.
    std::string_view rest() const { return _pending; }
    /// Takes what stands behind the last line feed, if anything.
    std::optional<std::string_view> takeRest();
    bool wasCut() const { return _wasCut; }

private:
    std::string_view finish(std::string_view line);

    std::size_t _maxLength;
    std::string _pending;
    std::string _line;
    bool _wasCut = false;
};

/// A file opened for reading that never holds its reader for good: a FIFO or device, which may have
/// nothing to read for a long time, is waited for in short steps, between which the reader may give
/// up.
class t_inputFile {
public:
    t_inputFile() = default;
    ~t_inputFile() { close(); }
    t_inputFile(const t_inputFile&) = delete;
    t_inputFile& operator=(const t_inputFile&) = delete;

    /// Empty, or why the file cannot be opened, with its name.
    std::string open(const QString& path);
    bool isOpen() const { return _descriptor >= 0; }
    void close();

    /// Reads up to `size` bytes: gives their count; 0 at the end of the file, or when `stopped`
    /// says so while there is nothing to read yet; -1 on an error, which errno tells.
    ssize_t read(char* data, std::size_t size, const std::function<bool()>& stopped);

private:
    int _descriptor = -1;
    bool _waits = false; ///< for a FIFO or device, which may have nothing to read yet
};

/// Reads a text file line by line as bytes, in bounded memory.
///
/// A FIFO or device is waited for in a way that ends when the thread that reads is asked to stop
/// (QThread::requestInterruption): its input then ends there.
class t_lineReader {
public:
    static constexpr std::size_t kDefaultMaxLength = 16 * 1024;

    explicit t_lineReader(const QString& path, std::size_t maxLength = kDefaultMaxLength);
    ~t_lineReader();
    t_lineReader(const t_lineReader&) = delete;
    t_lineReader& operator=(const t_lineReader&) = delete;

    /// The next line, valid until the next call; nothing at the end of the file or on an error.
    std::optional<std::string_view> next();
    /// Makes next() give the last line once more.
    void putBack() { _repeat = true; }

    /// Why the file could not be opened or read, with its name; empty while all is well.
    const std::string& error() const { return _error; }
    const QString& path() const { return _path; }
    /// Of the last line, counted from 1.
    long lineNumber() const { return _lineNumber; }
    /// False for a last line that the end of the file cut off before its line feed.
    bool wasTerminated() const { return _terminated; }
    bool wasCut() const { return _splitter.wasCut(); }

private:
    bool fill();

    QString _path;
    t_inputFile _file;
    std::string _error;
    std::string _block;
    std::string_view _unread;
    t_lineSplitter _splitter;
    std::optional<std::string_view> _line;
    long _lineNumber = 0;
    bool _terminated = true;
    bool _repeat = false;
};
