/*
 * Places observation messages on one GPS time scale, notices loss of lock and merges the messages
 * of one time into a record for each satellite. The caller resolves a message's time with
 * messageTimeMs, opens the epoch with it, fills the records and closes the epoch, which stamps
 * them with the time and hands them over. Slip counts and lock indicators outlive the epoch; the
 * records do not.
 */
#include "decoders/rtcm3epoch.h"

#include "app/leapseconds.h"
#include "app/ruxconst.h"

namespace {

constexpr int kMsPerSecond = 1000;
// In 64 bits, because four weeks of milliseconds already exceed a 32-bit int.
constexpr std::int64_t kMsPerWeek = std::int64_t{kSecondsPerWeek} * kMsPerSecond;
/// A day that ends with a leap second.
constexpr int kMsOfLongestDay = (kSecondsPerDay + 1) * kMsPerSecond;
constexpr int kGpsMinusBeidouMs = 14 * kMsPerSecond;
constexpr int kTimeFieldModulus = 1 << 30;
constexpr int kMaxSlipCount = 100;

std::int64_t nearestWithTimeOfWeek(std::int64_t msOfWeek, std::int64_t nearMs) {
    // Adding half a week before the division rounds to the nearest week. One second before week
    // 11, a time of week of 1000 ms thus lands in week 11 and not in week 10.
    return (nearMs - msOfWeek + kMsPerWeek / 2) / kMsPerWeek * kMsPerWeek + msOfWeek;
}

std::int64_t nearestWithMoscowTime(int msOfDay, std::int64_t nearMs) {
    int week = static_cast<int>(nearMs / kMsPerWeek);
    int second = static_cast<int>(nearMs % kMsPerWeek / kMsPerSecond);
    updatetime(&week, &second, msOfDay, false);
    // The seconds passed to updatetime are whole, so the milliseconds are added back here.
    return week * kMsPerWeek + second * kMsPerSecond + msOfDay % kMsPerSecond;
}

void countSlip(const t_obs& obs, std::uint32_t lockLostBit, int& count, int& reported) {
    if ((obs.dataFlags2 & lockLostBit) != 0) {
        // Runs from 1 to 100 and then starts at 1 again, so a reported slip is not mistaken for a
        // count of 0.
        count = count % kMaxSlipCount + 1;
        reported = count;
    }
}

} // namespace

std::optional<std::int64_t> messageTimeMs(const t_obsMessageHeader& header, const ruxTime& now,
                                          std::optional<std::int64_t> pendingMs) {
    // The fields name only a time of the week or day, so without a clock there is no telling which
    // one.
    if (now.gpsw() <= 0) {
        return std::nullopt;
    }
    const std::int64_t nowMs = epochKeyMs(now.gpsw(), now.gpssec());
    const int field = header.timeField;
    if (header.system == 'R') {
        if (field >= kMsOfLongestDay) {
            return std::nullopt;
        }
        // The other systems know the day even when the clock is more than twelve hours off.
        const bool joins = pendingMs && nearestWithMoscowTime(field, *pendingMs) == *pendingMs;
        return joins ? *pendingMs : nearestWithMoscowTime(field, nowMs);
    }
    if (header.system == 'C') {
        // Early receivers stamped BeiDou with GPS time. Others send the first 14 s of the GPS week
        // as a negative number.
        if (pendingMs && *pendingMs % kMsPerWeek == field) {
            // A field that equals the pending epoch's time of week is taken as GPS time already;
            // adding 14 s would split the epoch.
            return pendingMs;
        }
        // A time of -14000 ms arrives as 2^30 - 14000, and the modulus brings the sum back to 0,
        // the start of the GPS week.
        const int gpsField = (field + kGpsMinusBeidouMs) % kTimeFieldModulus;
        return nearestWithTimeOfWeek(gpsField % kMsPerWeek, nowMs);
    }
    if (field >= kMsPerWeek) {
        return std::nullopt;
    }
    return nearestWithTimeOfWeek(field, nowMs);
}

bool t_lockMemory::lockWasLost(int satelliteIndex, int signalIndex, int indicator) {
    if (_indicators.empty()) {
        _indicators.resize(kNumRtcm3Satellites);
    }
    std::uint16_t& last = _indicators[satelliteIndex][signalIndex];
    // An indicator that stays the same is no loss: after 5, 9, 9 a 3 reports one. Zero counts as a
    // loss every time, even for a signal not seen before.
    const bool lost = indicator == 0 || indicator < last;
    last = static_cast<std::uint16_t>(indicator);
    return lost;
}

t_obs* t_epochAssembler::record(t_prn prn, int satelliteIndex, e_ranges ranges) {
    t_satellite& satellite = _satellites[satelliteIndex];
    if (satellite.position == kAbsent) {
        satellite.position = static_cast<int>(_records.size());
        satellite.ranges = ranges;
        t_obs& added = _records.emplace_back();
        added.satSys = prn.system;
        added.satNum = prn.number;
    }
    t_obs& obs = _records[satellite.position];
    if (ranges != satellite.ranges) {
        if (ranges == e_ranges::modulo) {
            return nullptr;
        }
        satellite.ranges = ranges;
        // Only the measurements are cleared. Bits already set in dataFlags2, such as a loss of
        // lock, stay and are counted in close().
        obs.measValues = {};
        obs.codeTypes = {};
        obs.dataFlags = 0;
    }
    return &obs;
}

t_epochAssembler::e_ranges t_epochAssembler::close(std::vector<t_obs>& out) {
    const std::int64_t timeMs = _timeMs.value_or(0);
    e_ranges ranges = e_ranges::complete;
    for (t_satellite& satellite : _satellites) {
        if (satellite.position == kAbsent) {
            continue;
        }
        t_obs& obs = _records[satellite.position];
        obs.GPSWeek = static_cast<int>(timeMs / kMsPerWeek);
        obs.GPSWeeks = static_cast<double>(timeMs % kMsPerWeek) / kMsPerSecond;
        countSlip(obs, kLockLostL1, satellite.slipCounts[0], obs.slipCntL1);
        countSlip(obs, kLockLostL2, satellite.slipCounts[1], obs.slipCntL2);
        countSlip(obs, kLockLostL5, satellite.slipCounts[2], obs.slipCntL5);
        if (satellite.ranges == e_ranges::modulo) {
            ranges = e_ranges::modulo;
        }
        // Frees the satellite for the next epoch but leaves its slip counts, which must carry on
        // from there.
        satellite.position = kAbsent;
    }
    out.insert(out.end(), _records.begin(), _records.end());
    _records.clear();
    _timeMs.reset();
    return ranges;
}
