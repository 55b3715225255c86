#pragma once

#include "support/outputfile.h"

#include <QDate>

#include <set>

/// An output file that starts anew each GPS day, named by a base name, "_" and "yyMMdd".
class t_dailyFile {
public:
    /// `header` is written at the start of each new file, and `tornRecord` trims a continued one.
    explicit t_dailyFile(t_reporter reporter, std::string header = {}, t_tailCheck tornRecord = {});

    /// Writes and flushes one record. The file is opened, as "rnxAppend" says, when the day has
    /// changed or it could not be opened before; only then is `baseName` looked at.
    bool write(const QString& baseName, QDate day, std::string_view record);
    bool isOpenFor(QDate day) const { return _file.isOpen() && day == _day; }
    /// For records stamped with the current time; see t_outputFile::continueBehindOthers().
    void continueBehindOthers() { _file.continueBehindOthers(); }
    void close() { _file.close(); }

private:
    t_outputFile _file;
    std::string _header;
    t_tailCheck _tornRecord;
    QDate _day;
    std::set<QString> _written; ///< never truncated again, should the clock step back
};
