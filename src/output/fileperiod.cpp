/*
 * Finds the stretch of time that one output file covers from a moment and an interval text, and
 * builds the dated part of the file's name from it.
 */
#include "output/fileperiod.h"

#include "support/numbertext.h"

#include <algorithm>

t_filePeriod filePeriod(const QDateTime& time, const QString& interval) {
    const QDateTime midnight(time.date(), QTime(0, 0), Qt::UTC);
    const int hour = time.time().hour();
    const QString hourLetter(QChar('A' + hour));
    const auto atMinute = [&](int minute) { return midnight.addSecs((hour * 60 + minute) * 60); };

    if (interval == "1 hour") {
        return {hourLetter, atMinute(60)};
    }
    const int unit = interval.indexOf("min");
    const int minutes = unit > 0 ? parseInt(interval.left(unit).toStdString()).value_or(0) : 0;
    if (minutes <= 0) {
        return {"0", midnight.addDays(1)};
    }
    const int step = std::min(minutes, 60);
    // Integer division rounds the minute down to a multiple of the step: 10:44 with "15 min" gives
    // 30, so "K30" ending at 10:45. With "25 min" the hour's last period starts at 50 and is cut
    // at 60.
    const int start = time.time().minute() / step * step;
    return {hourLetter + QString::number(start).rightJustified(2, '0'),
            atMinute(std::min(start + step, 60))};
}

QString datedNamePart(QDate date, const t_filePeriod& period, const QString& suffix) {
    return QString::asprintf("%03d", date.dayOfYear()) + period.label + suffix +
           QString::asprintf(".%02d", date.year() % 100);
}
