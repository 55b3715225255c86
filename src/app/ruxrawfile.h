#pragma once

#include "app/dailyfile.h"
#include "support/lines.h"

#include <QByteArray>

#include <optional>

/// Records the bytes of all streams, block by block, into daily files, or replays such a file.
///
/// A file is the text "1 Version of RUX raw file" followed by blocks; files may be concatenated.
/// A block is a line feed, the line "2012-09-20T10:15:30 STATION FORMAT COUNT" with the GPS time of
/// its arrival, and COUNT bytes.
class ruxRawFile {
public:
    enum inpOutFlag { inputFile, outputFile };

    /// For recording, `fileName` is the base of the day files' names.
    ruxRawFile(const QByteArray& fileName, QByteArray staID, inpOutFlag flag);

    void writeRawData(const QByteArray& data, const QByteArray& staID, const QByteArray& format);

    /// The next block, which sets the replay clock; a huge block comes in pieces. Empty at the end
    /// of the file and on an error.
    QByteArray readChunk();
    /// Why the replay cannot go on, or that the file holds no block; empty when the file has merely
    /// ended, even inside a block.
    const std::string& error() const { return _error; }

    /// Of the block read last.
    QByteArray staID() const { return _staID; }
    QByteArray format() const { return _format; }

private:
    std::optional<QByteArray> readLine();
    /// Up to `count` bytes, fewer only where the recording ends or the run is ended.
    QByteArray read(qint64 count, bool toLineFeed = false);
    bool fillBuffer();
    bool readHeader();
    void failDamaged();
    void failNoRecording();

    QString _fileName;
    QByteArray _staID;
    QByteArray _format = "unset";
    std::optional<t_dailyFile> _recordFile;
    /// A file, or a pipe whose writer may fall silent: a signal that ends the run ends its wait.
    t_inputFile _replayFile;
    std::string _buffer; ///< read from the recording, from _taken on not yet used
    std::size_t _taken = 0;
    std::string _error;
    long _blockNumber = 0;
    bool _isForeign = false; ///< the first line is neither the version text nor a part of it
    qint64 _unreadBytes = 0; ///< of the current block
};
