#pragma once

// The current GPS time, conversions to and from Qt's dates, and small text helpers.
//
// A QDateTime of this program shows GPS time in its fields and is held as Qt::UTC, so that no time
// zone touches it. Give toString() a pattern: Qt::ISODate would append a "Z".

#include "app/ruxtime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string_view>

/// The clock's UTC plus the leap seconds, or the replay clock while that is set.
ruxTime currentGPSTime();
QDateTime currentDateAndTimeGPS();
/// The clock's UTC, also during a replay.
QDateTime currentDateAndTimeUTC();
/// Sets the replay clock; the unset time ends the replay.
void setReplayTime(const ruxTime& time);

QDateTime dateAndTimeFromGPSweek(int week, double sec);
/// To the millisecond.
QDateTime toDateTime(const ruxTime& time);
ruxTime fromDateTime(const QDateTime& dateTime);
/// QDateTime::toString() with English month names in every locale.
std::string dateTimeText(const QDateTime& dateTime, QStringView pattern);

/// Replaces each "${NAME}" by that environment variable's value, empty when it is not set.
void expandEnvVar(QString& str);
/// The name of the first variable that the text names as "${NAME}", read as `expandEnvVar` reads
/// it, and that is not set; empty when there is none.
QString unsetVariable(const QString& str);

/// The exclusive or of the bytes between the "$" and the "*" of an NMEA sentence.
unsigned nmeaChecksum(std::string_view body);
/// A GGA sentence, without line end, for a position in degrees and metres at the clock's UTC.
QByteArray ggaString(const QByteArray& latitude, const QByteArray& longitude,
                     const QByteArray& height);
