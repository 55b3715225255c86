/*
 * Turns what happens to one live stream into log messages and script starts. Failures and blocks
 * go to _health, which reports the begin and end of a trouble by calling back advise(). Epochs go
 * through countEpoch() to _statistics, whose summary is logged when an interval ends.
 */
#include "retrieval/latencychecker.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/observation.h"
#include "retrieval/rtcmscan.h"
#include "support/qtbytes.h"
#include "support/script.h"

#include <cmath>

namespace {

struct t_choice {
    const char* text;
    int seconds;
};

// The first text that the setting contains counts, so the longer of two similar ones comes first.
constexpr t_choice kSegmentsByRate[] = {{"5 Hz", 20}, {"0.1 Hz", 50}, {"1 Hz", 10}, {"0.2 Hz", 40}};
// "15 min" contains "5 min" and so must stand before it, or it would give 300 seconds instead of
// 900.
constexpr t_choice kLatencyIntervals[] = {
    {"2 sec", 2},   {"10 sec", 10},   {"1 min", 60},      {"15 min", 900},
    {"5 min", 300}, {"1 hour", 3600}, {"6 hours", 21600}, {"1 day", 86400},
};

int secondsOf(const QString& key, std::span<const t_choice> choices, int otherwise) {
    const QString setting = ruxSettings().text(key);
    for (const t_choice& choice : choices) {
        if (setting.contains(choice.text)) {
            return choice.seconds;
        }
    }
    return otherwise;
}

t_streamHealth::t_limits configuredLimits() {
    const ruxSettings settings;
    return {.segment = std::chrono::seconds(secondsOf("obsRate", kSegmentsByRate, 0)),
            .failure = std::chrono::minutes(settings.integer("adviseFail")),
            .recovery = std::chrono::minutes(settings.integer("adviseReco"))};
}

t_streamHealth::t_time now() {
    return t_clock::current().monotonic();
}

} // namespace

// Without a known text in "perfIntr" the interval is 1 second. Every second of the week modulo 1
// is 0, so no interval ends and no summary is logged, while currentLatency() still works.
latencyChecker::latencyChecker(const QByteArray& staID)
    : _stationId(staID), _scriptPath(ruxSettings().path("adviseScript")),
      _logsLatency(isScannedStation(staID)),
      _health(configuredLimits(), now(), std::bind_front(&latencyChecker::advise, this)),
      _statistics(secondsOf("perfIntr", kLatencyIntervals, 1)) {
    connect(this, &latencyChecker::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);
}

void latencyChecker::checkReconnect() {
    _health.noteFailure(now());
}

void latencyChecker::checkOutage(bool decoded) {
    _health.noteBlock(decoded, now());
}

void latencyChecker::checkObsLatency(std::span<const t_obs> obsList) {
    if (obsList.empty()) {
        return;
    }
    const ruxTime current = currentGPSTime();
    const int week = current.gpsw();
    const double second = current.gpssec();
    for (const t_obs& obs : obsList) {
        // Brings both times into one week: at second 1.5 of a new week, an epoch at 604799 of the
        // last one is 1.5 + 604800 - 604799 = 2.5 seconds old. The limits keep a week number that
        // is far off from adding more than one week.
        const int weeksAgo = std::clamp(week - obs.GPSWeek, -1, 1);
        // The fraction is cut off, so the many observations of one second count once, with the
        // latency of the first.
        countEpoch(static_cast<int>(obs.GPSWeeks),
                   second + weeksAgo * kSecondsPerWeek - obs.GPSWeeks);
    }
}

void latencyChecker::checkCorrLatency(int corrGPSEpochTime) {
    if (corrGPSEpochTime >= 0) {
        // Corrections come without a week, so the nearest one is assumed: at second 2, an epoch at
        // 604795 gives -604793, which becomes 7.
        countEpoch(corrGPSEpochTime,
                   std::remainder(currentGPSTime().gpssec() - corrGPSEpochTime, kSecondsPerWeek));
    }
}

void latencyChecker::countEpoch(int secOfWeek, double latencySec) {
    // The epoch is added even when nothing is logged, since currentLatency() reads the same
    // statistics.
    const std::optional<std::string> summary = _statistics.add(secOfWeek, latencySec);
    if (summary && _logsLatency) {
        emit newMessage(_stationId + ": " + summary->c_str(), true);
    }
}

void latencyChecker::advise(t_streamHealth::e_trouble trouble, t_streamHealth::e_change change,
                            t_streamHealth::t_time when) {
    // `when` is monotonic time, which has no date. Its distance from now, negative for a past
    // moment, is applied to the current UTC.
    const QDateTime utc = currentDateAndTimeUTC().addMSecs((when - now()).count());
    const QString time = QString::fromStdString(dateTimeText(utc, u"yy-MM-dd hh:mm:ss"));
    const bool isOutage = trouble == t_streamHealth::e_trouble::outage;

    QByteArray note;
    QString comment;
    if (change == t_streamHealth::e_change::begin) {
        // Kept for each kind of trouble, since the comment on its end also names its begin.
        _beginTexts[trouble] = time;
        note = isOutage ? "Failure threshold exceeded, outage since "
                        : "Failure threshold exceeded, corrupted since ";
        comment = (isOutage ? "Begin_Outage " : "Begin_Corrupted ") + time;
    } else {
        note = isOutage ? "Recovery threshold exceeded, outage ended "
                        : "Recovery threshold exceeded, corruption ended ";
        comment = (isOutage ? "End_Outage " : "End_Corrupted ") + time + " Begin was " +
                  _beginTexts[trouble];
    }
    emit newMessage(_stationId + ": " + note + time.toLatin1(), true);
    if (!_scriptPath.isEmpty()) {
        // The script gets the station id and the comment as two arguments. A failed start is only
        // logged.
        if (const std::string reason =
                startScript(_scriptPath, {QString::fromUtf8(_stationId), comment});
            !reason.empty()) {
            emit newMessage(toByteArray("Cannot start adviseScript " + _scriptPath.toStdString() +
                                        ": " + reason),
                            true);
        }
    }
}
