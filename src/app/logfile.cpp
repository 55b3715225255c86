#include "app/logfile.h"

#include "app/ruxsettings.h"
#include "app/ruxutils.h"

#include <cstdio>

t_logFile::t_logFile(t_reporter reporter) : _file(std::move(reporter)) {}

void t_logFile::write(std::string_view message, bool orStandardError) {
    const std::scoped_lock lock(_mutex);
    const QDateTime now = currentDateAndTimeGPS();

    const bool emptyLineBefore = message.starts_with('\n');
    if (emptyLineBefore) {
        message.remove_prefix(1);
    }
    const auto line = [&] {
        return dateTimeText(now, u"yy-MM-dd hh:mm:ss ") + std::string(message) + '\n';
    };

    QString baseName;
    if (!_file.isOpenFor(now.date())) {
        baseName = ruxSettings().path("logFile");
        if (baseName.isEmpty()) {
            _file.close();
            if (orStandardError) {
                std::fputs(line().c_str(), stderr);
            }
            return;
        }
    }
    _file.write(baseName, now.date(), emptyLineBefore ? '\n' + line() : line());
}
