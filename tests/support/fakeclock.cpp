/*
 * Replaces the installed clock with one that a test moves by hand or runs at a multiple of real
 * time.
 */
#include "tests/support/fakeclock.h"

#include "app/leapseconds.h"
#include "app/ruxutils.h"

#include <algorithm>

namespace {

t_clock::t_duration utcOf(std::string_view gpsTime) {
    const QDateTime gps = toDateTime(ruxTime(gpsTime));
    const QDate date = gps.date();
    // GPS time is ahead of UTC, by 18 s in 2024: 16:35:45 becomes 16:35:27.
    const int leapSeconds = gnumleap(date.year(), date.month(), date.day());
    return t_clock::t_duration(gps.addSecs(-leapSeconds).toMSecsSinceEpoch());
}

} // namespace

t_fakeClock::t_fakeClock(std::string_view gpsTime, int speed)
    : _startUtc(utcOf(gpsTime)), _speed(speed) {
    install(this);
}

t_fakeClock::~t_fakeClock() {
    install(nullptr);
}

t_clock::t_duration t_fakeClock::monotonic() const {
    const auto running = (std::chrono::steady_clock::now() - _realStart) * _speed;
    // Scaled before rounding to milliseconds, so at speed 100 half a millisecond counts as 50.
    return std::chrono::duration_cast<t_duration>(running) + t_duration(_advancedMs);
}

t_clock::t_duration t_fakeClock::realWait(t_duration wanted) const {
    // The exchange clears the request in the same step, so just one wait uses it up.
    if (_skipsWait.exchange(false)) {
        _advancedMs += wanted.count();
    }
    return std::min(wanted, t_duration(2));
}
