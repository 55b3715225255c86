/*
 * Computes observations as sine functions of GPS time and encodes them as RTCM 3. A table of
 * satellites and signals, filtered by the station's systems and message type, gives the records of
 * an epoch; these become frames, then seconds of a stream, then blocks of a raw file. Nothing is
 * kept between calls, so the same station and time give the same values.
 */
#include "tests/support/simulator.h"

#include "decoders/rtcm3epoch.h"
#include "tests/support/testdata.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kMeanRange = 23.0e6;                         // [m]
constexpr double kRangeSwing = 2.5e6;                         // [m]
// 604800 / 43200 = 14 turns, so the values do not jump when the seconds of the week restart at 0.
constexpr double kAngularRate = 2 * std::numbers::pi / 43200; // [rad/s]; a week holds whole turns
constexpr int kStationFramesInterval = 10;                    // [s]

// Each id must exist in the system's signal table, since observations() dereferences the lookup
// without a check.
struct t_constellation {
    char system;
    std::vector<int> satellites;
    std::vector<int> signalIds;
};

std::vector<t_constellation> constellations() {
    return {
        {'G', {2, 5, 7, 9, 13, 15, 20, 24, 29, 32}, {2, 10, 16, 23}}, // 1C 2W 2L 5Q
        {'R', {1, 3, 8, 10, 14, 17, 22, 24}, {2, 3, 8, 9}},           // 1C 1P 2C 2P
        {'E', {1, 4, 11, 19, 24, 30, 33, 36}, {2, 8, 15, 19, 23}},    // 1C 6C 7Q 8Q 5Q
        {'S', {23, 36}, {2, 23}},                                     // 1C 5Q
        {'J', {2, 7}, {2, 16, 23}},                                   // 1C 2L 5Q
        {'C', {6, 9, 11, 14, 21, 28, 34, 42, 45, 60}, {2, 8, 14}},    // 2I 6I 7I
    };
}

bool isInLegacyMessages(char system, e_bandGroup group) {
    return (system == 'G' || system == 'R' || system == 'S') &&
           (group == e_bandGroup::l1 || group == e_bandGroup::l2P);
}

// The rate is the time derivative of the range, and Doppler has the opposite sign, being positive
// while the range shrinks. The delay is added to the code and taken from the phase: id 23 puts
// them 11.5 m apart, well within the kilometre that encodeMsm() allows.
void simulateSignal(t_obs& obs, const t_rtcm3Signal& signal, double angle, bool withDoppler) {
    const auto store = [&](e_obsKind kind, double value) {
        storeMeasurement(obs, signal.group, kind, signal.code, value);
    };
    const double range = kMeanRange + kRangeSwing * std::sin(angle);
    const double rate = kRangeSwing * kAngularRate * std::cos(angle);
    const double wavelength = signal.carrier.wavelength(obs.slotNum);
    const double delay = 0.25 * signal.id; // [m]; tells the signals apart
    store(e_obsKind::code, range + delay);
    store(e_obsKind::phase, (range - delay) / wavelength);
    // Messages 1004 and 1012 carry no Doppler, so a legacy record must not promise one.
    store(e_obsKind::doppler, withDoppler ? -rate / wavelength : 0.0);
    // Stays between 40 and 50: id 23 on satellite 7 gives 50 - 2 - 2 = 46.
    store(e_obsKind::strength, 50 - signal.id % 7 - obs.satNum % 5);
}

} // namespace

std::vector<t_obs> t_simulator::observations(const ruxTime& time) const {
    std::vector<t_obs> records;
    for (const auto& [system, satellites, signalIds] : constellations()) {
        if (_station.systems.find(system) == std::string::npos) {
            continue;
        }
        for (const int number : satellites) {
            // The slot must be set before any signal is simulated, because GLONASS wavelengths
            // depend on it.
            t_obs obs = {.satSys = system,
                         .satNum = number,
                         .slotNum = system == 'R' ? number % 14 - kGlonassChannelOffset : 0,
                         .GPSWeek = time.gpsw(),
                         .GPSWeeks = time.gpssec()};
            // The letter's character code and the number shift the angle in radians, so satellites
            // differ from each other at any one time.
            const double angle =
                kAngularRate * obs.GPSWeeks + system + number + 0.1 * _station.seed;
            for (const int id : signalIds) {
                const t_rtcm3Signal& signal = *rtcm3System(system)->signal(id);
                if (!_station.legacy || isInLegacyMessages(system, signal.group)) {
                    simulateSignal(obs, signal, angle, !_station.legacy);
                }
            }
            // A legacy station leaves Galileo, BeiDou and QZSS satellites without a signal, and
            // they are skipped here.
            if (obs.dataFlags != 0) {
                records.push_back(obs);
            }
        }
    }
    return records;
}

std::string t_simulator::epoch(const ruxTime& time) const {
    return _station.legacy ? encodeLegacy(observations(time)) : encodeMsm(observations(time));
}

std::string t_simulator::stationFrames() const {
    return encodeAntennaPosition(_station.antenna) +
           encodeAntennaDescriptor(_station.antennaDescriptor);
}

std::string t_simulator::stream(const ruxTime& start, int seconds) const {
    std::string bytes;
    for (int second = 0; second < seconds; ++second) {
        const ruxTime time = start + second;
        // Rounded, so that a time a hair below a multiple of ten still counts.
        if (std::lround(time.gpssec()) % kStationFramesInterval == 0) {
            bytes += stationFrames();
        }
        for (int i = 0; i < _station.rateHz; ++i) {
            // Divided as double: 4 Hz gives offsets of 0, 0.25, 0.5 and 0.75 s.
            bytes += epoch(time + static_cast<double>(i) / _station.rateHz);
        }
    }
    return bytes;
}

std::string t_simulator::rawFile(std::string_view staID, const ruxTime& start, int seconds) const {
    std::string file(kRawFileStart);
    for (int second = 0; second < seconds; ++second) {
        file += rawBlock(start + second, staID, "RTCM_3", stream(start + second));
    }
    return file;
}
