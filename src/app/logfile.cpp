/*
 * Puts a GPS time before each message and appends it to the file of the day, under a lock that
 * also covers the retry time. A message that finds no open file may go to standard error.
 */
#include "app/logfile.h"

#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "support/clock.h"
#include "support/standarderror.h"

namespace {

constexpr std::chrono::minutes kRetryOpening{1};

} // namespace

t_logFile::t_logFile(t_reporter reporter) : _file(std::move(reporter)) {
    _file.continueBehindOthers();
}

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
    bool mayOpen = true;
    // The setting is read only when no file is open for this day, so a changed name waits until
    // then.
    if (!_file.isOpenFor(now.date())) {
        baseName = ruxSettings().path("logFile");
        if (baseName.isEmpty()) {
            _file.close();
        }
        mayOpen = !baseName.isEmpty() && t_clock::current().monotonic() >= _nextAttempt;
    }
    if (mayOpen) {
        if (_file.write(baseName, now.date(), emptyLineBefore ? '\n' + line() : line()) ||
            _file.isOpenFor(now.date())) {
            // A failed write to a file that is open ends here too; only a failed opening starts
            // the pause below.
            return;
        }
        _nextAttempt = t_clock::current().monotonic() + kRetryOpening;
    }
    // While the log cannot be opened, its lines go where they would go without one.
    if (orStandardError) {
        standardError().write(line());
    }
}
