#pragma once

// What the legacy and MSM observation messages share: their time, the lock memory, and the epoch
// that several messages fill.

#include "decoders/rtcm3signals.h"

#include <array>
#include <optional>
#include <vector>

/// The part of an observation message's header that places it in an epoch.
struct t_obsMessageHeader {
    char system = 'G';
    /// Milliseconds of the week in the system's own time; for GLONASS, of the Moscow day.
    int timeField = 0;
    bool moreMessages = false; ///< others of the same epoch follow
};

/// The GPS time of a message in milliseconds since week 0, or none for an impossible time field.
/// The field names only a time of the week or day, and is taken to lie nearest to `now`.
/// `pendingMs` is the time of the epoch that is being assembled, if any.
std::optional<std::int64_t> messageTimeMs(const t_obsMessageHeader& header, const ruxTime& now,
                                          std::optional<std::int64_t> pendingMs);

/// The last lock time indicator of each satellite and signal. Indicators of different widths do
/// not compare, so each kind has a memory of its own.
class t_lockMemory {
public:
    static constexpr int kNumSignals = 32;

    /// Remembers the indicator, which grows for as long as the receiver holds lock.
    bool lockWasLost(int satelliteIndex, int signalIndex, int indicator);

private:
    std::vector<std::array<std::uint16_t, kNumSignals>> _indicators; ///< empty until first used
};

/// Gathers the messages of one time into one record for each satellite.
class t_epochAssembler {
public:
    enum class e_ranges {
        complete,
        modulo, ///< lacking their whole light-milliseconds
    };

    /// The time of the pending epoch, if there is one.
    std::optional<std::int64_t> timeMs() const { return _timeMs; }
    /// There must be no pending epoch of another time.
    void open(std::int64_t timeMs) { _timeMs = timeMs; }

    /// The satellite's record in the pending epoch, valid until the next call. One record never
    /// mixes the two kinds of ranges: complete ones replace the others, which then get null.
    t_obs* record(t_prn prn, int satelliteIndex, e_ranges ranges);

    /// Appends the pending epoch to `out`. The result is modulo if any satellite's ranges are.
    e_ranges close(std::vector<t_obs>& out);

private:
    static constexpr int kAbsent = -1;

    struct t_satellite {
        int position = kAbsent; ///< in _records
        e_ranges ranges = e_ranges::complete;
        std::array<int, 3> slipCounts = {}; ///< L1, L2, L5
    };

    std::optional<std::int64_t> _timeMs;
    std::vector<t_obs> _records;
    std::array<t_satellite, kNumRtcm3Satellites> _satellites;
};

/// Puts one value of a signal into a record; 0 is no value.
inline void storeMeasurement(t_obs& obs, e_bandGroup group, e_obsKind kind, const char* code,
                             double value) {
    if (value != 0.0) {
        const int slot = obsSlot(group, kind);
        obs.measValues[slot] = value;
        obs.codeTypes[slot] = code;
        obs.dataFlags |= std::uint64_t{1} << slot;
    }
}
