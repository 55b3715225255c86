#include "app/logfile.h"

#include "app/ruxsettings.h"
#include "app/ruxutils.h"

t_logFile::t_logFile(t_reporter reporter) : _file(std::move(reporter)) {}

void t_logFile::write(std::string_view message) {
    const std::scoped_lock lock(_mutex);
    const QDateTime now = currentDateAndTimeGPS();

    QString baseName;
    if (!_file.isOpenFor(now.date())) {
        baseName = ruxSettings().path("logFile");
        if (baseName.isEmpty()) {
            _file.close();
            return;
        }
    }

    std::string line;
    if (message.starts_with('\n')) {
        line += '\n';
        message.remove_prefix(1);
    }
    line += dateTimeText(now, u"yy-MM-dd hh:mm:ss ");
    line += message;
    line += '\n';
    _file.write(baseName, now.date(), line);
}
