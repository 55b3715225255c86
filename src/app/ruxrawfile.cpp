#include "app/ruxrawfile.h"

#include "app/interrupt.h"
#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view kVersionText = "1 Version of RUX raw file";
constexpr qint64 kMaxLineBytes = 4096;
constexpr qint64 kMaxChunkBytes = 256 * 1024;
constexpr std::size_t kReadBytes = 64 * 1024;

/// A blank or a line feed inside a field would make the file unreadable from there on.
void appendToken(std::string& header, const QByteArray& token) {
    header += ' ';
    for (const char c : token.left(kMaxLineBytes / 4)) {
        header += static_cast<unsigned char>(c) <= ' ' ? '_' : c;
    }
}

struct t_blockHeader {
    ruxTime time;
    std::string_view staID;
    std::string_view format;
    int count = 0;
};

std::optional<t_blockHeader> parseHeader(std::string_view line) {
    const std::vector<std::string_view> tokens = splitFields(line, ' ');
    const int count = tokens.size() < 4 ? 0 : parseInt(tokens[3]).value_or(0);
    const ruxTime time = count > 0 ? ruxTime(tokens[0]) : ruxTime();
    if (!time.valid()) {
        return std::nullopt;
    }
    return t_blockHeader{time, tokens[1], tokens[2], count};
}

/// How many of a file's last bytes belong to a block that a kill has cut short. Left there, it
/// would swallow the next header, and the replay would end at it.
std::size_t tornBlock(std::string_view tail) {
    const std::vector<std::string_view> lines = splitFields(tail, '\n');
    std::size_t torn = 0;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (const std::optional<t_blockHeader> header = parseHeader(lines[i])) {
            const std::size_t start = lines[i].data() - tail.data() - 1;
            const std::size_t end = lines[i + 1].data() - tail.data() + header->count;
            if (end == tail.size()) {
                return 0; // whatever this block's data may look like
            }
            torn = tail.size() - (end < tail.size() ? end : start);
        }
    }
    return torn;
}

} // namespace

ruxRawFile::ruxRawFile(const QByteArray& fileName, QByteArray staID, inpOutFlag flag)
    : _fileName(QFile::decodeName(fileName)), _staID(std::move(staID)) {
    expandEnvVar(_fileName);
    if (flag == outputFile) {
        _recordFile.emplace(reportFailure, std::string(kVersionText), tornBlock);
        _recordFile->continueBehindOthers();
        return;
    }

    if (std::string problem = _replayFile.open(_fileName); !problem.empty()) {
        _error = std::move(problem);
        return;
    }
    const QByteArray firstLine = read(kMaxLineBytes, true);
    const bool emptyRecording =
        kVersionText.starts_with(asText(firstLine).substr(0, kVersionText.size()));
    _isForeign =
        !emptyRecording && asText(firstLine).find(kVersionText.substr(2)) == std::string_view::npos;
    if (!firstLine.endsWith('\n') && !emptyRecording) {
        failNoRecording();
    }
}

void ruxRawFile::writeRawData(const QByteArray& data, const QByteArray& staID,
                              const QByteArray& format) {
    if (!_recordFile || data.isEmpty()) {
        return;
    }
    const QDateTime now = currentDateAndTimeGPS();
    std::string block = '\n' + dateTimeText(now, u"yyyy-MM-ddThh:mm:ss");
    appendToken(block, staID);
    appendToken(block, format);
    appendToken(block, QByteArray::number(data.size()));
    block += '\n';
    block += asText(data);
    _recordFile->write(_fileName, now.date(), block);
}

QByteArray ruxRawFile::readChunk() {
    if (!_error.empty() || (_unreadBytes == 0 && !readHeader())) {
        return {};
    }
    QByteArray data = read(std::min(_unreadBytes, kMaxChunkBytes));
    _unreadBytes -= data.size();
    if (_unreadBytes == 0) {
        read(1); // the line feed that begins the next block
    }
    return data;
}

/// Nothing at the end of the file, also when that cuts the line off.
std::optional<QByteArray> ruxRawFile::readLine() {
    QByteArray line = read(kMaxLineBytes, true);
    if (line.endsWith('\n')) {
        return line;
    }
    if (!read(1).isEmpty()) {
        failDamaged();
    }
    return std::nullopt;
}

QByteArray ruxRawFile::read(qint64 count, bool toLineFeed) {
    QByteArray data;
    while (data.size() < count && (_taken < _buffer.size() || fillBuffer())) {
        const std::string_view unread = std::string_view(_buffer).substr(_taken);
        std::size_t size = std::min<std::size_t>(unread.size(), count - data.size());
        if (const std::size_t lineFeed = unread.substr(0, size).find('\n');
            toLineFeed && lineFeed != std::string_view::npos) {
            size = lineFeed + 1;
            count = data.size() + size;
        }
        data.append(unread.data(), static_cast<int>(size));
        _taken += size;
    }
    return data;
}

/// False at the end of the recording, on an error, and when the run is ended while it waits.
bool ruxRawFile::fillBuffer() {
    if (!_replayFile.isOpen() || !_error.empty()) {
        return false;
    }
    _buffer.resize(kReadBytes);
    _taken = 0;
    const ssize_t count = _replayFile.read(_buffer.data(), _buffer.size(), [] {
        return t_interrupt::happened() || QThread::currentThread()->isInterruptionRequested();
    });
    _buffer.resize(std::max<ssize_t>(count, 0));
    if (count < 0) {
        _error = formatText("Cannot read %s: %s", qUtf8Printable(_fileName), std::strerror(errno));
    }
    if (count <= 0) {
        _replayFile.close();
        return false;
    }
    return true;
}

bool ruxRawFile::readHeader() {
    ++_blockNumber;
    std::optional<QByteArray> line = readLine();
    // Where files were concatenated, the version text's first character was taken for a separator.
    if (line && asText(*line).find(kVersionText.substr(2)) != std::string_view::npos) {
        line = readLine();
    }
    if (!line) {
        if (_blockNumber == 1 && _error.empty() && _isForeign) {
            failNoRecording();
        } else if (_blockNumber == 1 && _error.empty()) {
            _error =
                formatText("Cannot replay %s: the recording is empty", qUtf8Printable(_fileName));
        }
        return false;
    }

    const std::optional<t_blockHeader> header = parseHeader(asText(*line));
    if (!header) {
        failDamaged();
        return false;
    }
    setReplayTime(header->time);
    _staID = toByteArray(header->staID);
    _format = toByteArray(header->format);
    _unreadBytes = header->count;
    return true;
}

void ruxRawFile::failDamaged() {
    if (_blockNumber == 1 && _isForeign) {
        failNoRecording();
        return;
    }
    _error = formatText("Cannot read %s: the header of block %ld is damaged",
                        qUtf8Printable(_fileName), _blockNumber);
}

/// Such as a capture of a stream, which holds no times, or any other file.
void ruxRawFile::failNoRecording() {
    _error = formatText("Cannot replay %s: it is no raw recording of RUX, which rawOutFile writes",
                        qUtf8Printable(_fileName));
}
