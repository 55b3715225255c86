/*
 * Opens a file at the first record of a day, gives it a header or trims its torn end, and flushes
 * each record.
 */
#include "app/dailyfile.h"

#include "app/ruxsettings.h"

#include <QLocale>

t_dailyFile::t_dailyFile(t_reporter reporter, std::string header, t_tailCheck tornRecord)
    : _file(std::move(reporter)), _header(std::move(header)), _tornRecord(std::move(tornRecord)) {}

bool t_dailyFile::write(const QString& baseName, QDate day, std::string_view record) {
    if (!isOpenFor(day)) {
        const QString path = baseName + '_' + QLocale::c().toString(day, u"yyMMdd");
        // A path this run has written before is appended to, whatever the settings say.
        const auto mode =
            _written.contains(path) ? t_outputFile::e_mode::append : ruxSettings().outputMode();
        if (!_file.open(path, mode)) {
            return false;
        }
        // Set only after a successful open, so a failed one is tried again with the next record.
        _day = day;
        _written.insert(path);
        if (!_file.isContinued()) {
            _file.write(_header);
        } else if (_tornRecord) {
            _file.trimTail(_tornRecord);
        }
    }
    return _file.writeNow(record);
}
