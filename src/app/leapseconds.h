#pragma once

class ruxTime;

/// GLONASS time is Moscow time.
constexpr int kMoscowMinusUtcSec = 3 * 3600;

/// GPS time minus UTC [s] on a UTC date.
int gnumleap(int year, int month, int day);
int leapSecondsOnDateOf(const ruxTime& time);

/// Moves a GPS week and second to the nearest instant at which the GLONASS clock (UTC + 3 h) shows
/// `msOfDay`. Whole seconds only. With `toUtc` the result counts UTC instead of GPS seconds.
void updatetime(int* week, int* second, int msOfDay, bool toUtc);
