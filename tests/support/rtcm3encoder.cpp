/*
 * Encodes an epoch of observations as RTCM 3 frames, either MSM or legacy, and antenna data as
 * frames of their own. The observations are first picked by system and sorted; MSM then splits
 * them into batches that fit one message. Fields are written bit by bit in the order of the
 * message, so the order of the write calls is the format. A missing observation is carried as NaN
 * through the arithmetic until writeRounded() turns it into the field's invalid value. The
 * encoding chooses the message type and can override the time and the lock time.
 */
#include "tests/support/rtcm3encoder.h"

#include "app/leapseconds.h"
#include "app/ruxconst.h"
#include "decoders/rtcm3frame.h"
#include "decoders/rtcm3signals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using enum e_obsKind;
using t_records = std::vector<const t_obs*>;
using t_signals = std::vector<const t_rtcm3Signal*>;

// The cell mask has a bit for each pair of satellite and signal in a message, and this is its
// limit.
constexpr int kMaxCells = 64;
constexpr double kInvalid = NAN;

/// The satellites of one message.
struct t_batch {
    const t_rtcm3System* system;
    t_records records;
    t_signals signalList;
};

// The result points into the epoch, which must outlive it. The order matters for MSM: its mask
// tells satellites by position alone, so their data must follow in ascending order.
t_records recordsOf(std::span<const t_obs> epoch, std::string_view systems) {
    t_records records;
    for (const t_obs& obs : epoch) {
        if (systems.find(obs.satSys) != std::string_view::npos) {
            records.push_back(&obs);
        }
    }
    std::ranges::sort(records, {}, &t_obs::prn);
    return records;
}

/// kInvalid for a missing value, so that all that is computed from it is missing too.
double valueOf(const t_obs& obs, e_bandGroup group, e_obsKind kind) {
    const double value = obs.measValues[obsSlot(group, kind)];
    return value == 0.0 ? kInvalid : value;
}

/// What does not fit becomes the field's invalid value.
void writeRounded(t_bitWriter& bits, double units, int width) {
    const double rounded = std::round(units);
    // The invalid value is the lowest number of the field, -16384 for 15 bits. fitsSigned() has to
    // refuse NaN, because llround() has no defined result for it.
    bits.writeSigned(fitsSigned(rounded, width) ? std::llround(rounded) : -(1LL << (width - 1)),
                     width);
}

// Reads the slot directly and not through valueOf(), so a missing strength is written as 0 and
// lround() never gets the NaN. With a unit of 0.25, 45.25 becomes 181.
void writeStrength(t_bitWriter& bits, const t_obs& obs, e_bandGroup group, double unit, int width) {
    bits.writeUnsigned(std::lround(obs.measValues[obsSlot(group, strength)] / unit), width);
}

int lockTimeOf(const t_obs& obs, const t_carrier& carrier, const t_encoding& encoding,
               int highest) {
    // A set lock time wins. Otherwise steady tracking repeats the highest value, so that a loss of
    // lock shows as a fall to 0.
    return encoding.lockTime.value_or((obs.dataFlags2 & carrier.lockLostBit) != 0 ? 0 : highest);
}

/// Milliseconds of the week on the system's own clock.
std::int64_t systemTimeMs(const t_obs& obs) {
    // The shifts come before gpssec(), so that they wrap at the end of the week: 5 s into the GPS
    // week is second 604791 for BeiDou. GLONASS runs on UTC plus three hours, which in 2024, with
    // 18 leap seconds, adds 10782 s.
    ruxTime time = obs.time();
    if (obs.satSys == 'R') {
        const ruxTime::t_civil date = time.civil(3);
        time = time + (3 * 3600 - gnumleap(date.year, date.month, date.day));
    } else if (obs.satSys == 'C') {
        time = time - 14;
    }
    return std::llround(time.gpssec() * 1000);
}

void writeTime(t_bitWriter& bits, const t_obs& obs, const t_encoding& encoding,
               int glonassDayBits) {
    constexpr int kMsPerDay = kSecondsPerDay * 1000;
    // A set time field is split for GLONASS like a computed one, so it is given in milliseconds of
    // the week: 90000000 becomes day 1 and 3600000. With no day bits the day is dropped.
    const std::int64_t ms = encoding.timeField.value_or(systemTimeMs(obs));
    if (obs.satSys != 'R') {
        bits.writeUnsigned(ms, 30);
        return;
    }
    if (glonassDayBits > 0) {
        bits.writeUnsigned(ms / kMsPerDay, glonassDayBits);
    }
    bits.writeUnsigned(ms % kMsPerDay, 27);
}

t_bitWriter startMessage(int number) {
    t_bitWriter bits;
    bits.writeUnsigned(number, 12);
    bits.writeUnsigned(0, 12); // station
    return bits;
}

// MSM

bool tracks(const t_obs& obs, const t_rtcm3System& system, const t_rtcm3Signal& signal) {
    if (!obs.hasGroup(signal.group)) {
        return false;
    }
    if (const char* named = obs.codeTypes[obsSlot(signal.group, code)]) {
        return std::string_view(named) == signal.code;
    }
    // An observation without a code name counts for the first signal of its group, so that it does
    // not fill several cells. Addresses are compared, so the signal must be an element of this
    // table and not a copy; that also means the search finds something.
    return &signal == &*std::ranges::find(system.signalTable, signal.group, &t_rtcm3Signal::group);
}

std::vector<t_batch> msmBatches(std::span<const t_obs> epoch) {
    std::vector<t_batch> batches;
    for (const t_rtcm3System& system : rtcm3Systems()) {
        const t_records records = recordsOf(epoch, {&system.letter, 1});
        // Collected over the whole system, so its batches share one list of signals.
        t_signals used;
        for (const t_rtcm3Signal& signal : system.signalTable) {
            if (std::ranges::any_of(records,
                                    [&](auto* obs) { return tracks(*obs, system, signal); })) {
                used.push_back(&signal);
            }
        }
        // With no usable signal the system gets no batch, which also keeps the division below from
        // dividing by zero.
        for (std::size_t i = 0; i < records.size() && !used.empty(); ++i) {
            // With 5 signals a batch takes 64 / 5 = 12 satellites, so 30 satellites make batches
            // of 12, 12 and 6.
            if (i % (kMaxCells / used.size()) == 0) {
                batches.push_back({&system, {}, used});
            }
            batches.back().records.push_back(records[i]);
        }
    }
    return batches;
}

/// One signal of one satellite; ranges in light-milliseconds, rates in metres a second.
struct t_cell {
    const t_obs* obs;
    const t_rtcm3Signal* signal;
    double range, phase, rate;
};

/// What the cells of a satellite share, and are then given relative to.
struct t_rough {
    int channel;
    double range = kInvalid;
    double rate = kInvalid;
};

// Writes the satellite's row of the cell mask while it gathers the cells, so both have the same
// order.
t_rough appendCells(const t_obs& obs, const t_batch& batch, t_bitWriter& cellMask,
                    std::vector<t_cell>& cells) {
    t_rough rough = {obs.slotNum};
    const std::size_t first = cells.size();
    for (const t_rtcm3Signal* signal : batch.signalList) {
        const bool tracked = tracks(obs, *batch.system, *signal);
        cellMask.writeFlag(tracked);
        if (tracked) {
            const double wavelength = signal->carrier.wavelength(obs.slotNum);
            cells.push_back({&obs, signal, valueOf(obs, signal->group, code) / kLightMillisecond,
                             valueOf(obs, signal->group, phase) * wavelength / kLightMillisecond,
                             -valueOf(obs, signal->group, doppler) * wavelength});
            // fmin() passes over NaN, so the first valid range replaces kInvalid. If no signal has
            // a range, the rough one stays NaN and makes the ranges and phases of these cells
            // invalid too.
            rough.range = std::fmin(rough.range, std::round(cells.back().range * 1024) / 1024);
            rough.rate = std::fmin(rough.rate, std::round(cells.back().rate));
        }
    }
    // Only the cells added by this call; those of earlier satellites are already relative to their
    // own rough values.
    for (t_cell& cell : std::span(cells).subspan(first)) {
        cell.range -= rough.range;
        cell.phase -= rough.range;
        cell.rate -= rough.rate;
    }
    return rough;
}

void writeSatelliteData(t_bitWriter& bits, const std::vector<t_rough>& satellites, int type,
                        char system) {
    // MSM sends one field for all satellites before the next field. A column that the type lacks
    // runs over an empty span.
    const auto column = [&](bool sent, auto write) {
        std::ranges::for_each(std::span(satellites).first(sent ? satellites.size() : 0), write);
    };
    const auto units = [](const t_rough& rough) {
        // 70.5 ms is 72192 units, sent as 70 and 512. The invalid value gives 255 and 0.
        return std::isnan(rough.range) ? 255 * 1024 : std::lround(rough.range * 1024);
    };
    const bool withRates = type == 5 || type == 7;
    column(type >= 4, [&](const t_rough& rough) { bits.writeUnsigned(units(rough) / 1024, 8); });
    column(withRates, [&](const t_rough& rough) {
        bits.writeUnsigned(system == 'R' ? rough.channel + kGlonassChannelOffset : 0, 4);
    });
    column(true, [&](const t_rough& rough) { bits.writeUnsigned(units(rough) % 1024, 10); });
    column(withRates, [&](const t_rough& rough) { writeRounded(bits, rough.rate, 14); });
}

void writeSignalData(t_bitWriter& bits, const std::vector<t_cell>& cells,
                     const t_encoding& encoding) {
    const auto column = [&](bool sent, auto write) {
        std::ranges::for_each(std::span(cells).first(sent ? cells.size() : 0), write);
    };
    const int type = encoding.type;
    const bool fine = type >= 6;
    column(type != 2, [&](const t_cell& cell) {
        // The rest after the rough range, in units of 2^-24 or 2^-29 ms: 0.0004 ms becomes 6711 in
        // the coarser one.
        writeRounded(bits, std::ldexp(cell.range, fine ? 29 : 24), fine ? 20 : 15);
    });
    column(type >= 2, [&](const t_cell& cell) {
        writeRounded(bits, std::ldexp(cell.phase, fine ? 31 : 29), fine ? 24 : 22);
    });
    column(type >= 2, [&](const t_cell& cell) {
        bits.writeUnsigned(lockTimeOf(*cell.obs, cell.signal->carrier, encoding, fine ? 704 : 15),
                           fine ? 10 : 4);
    });
    column(type >= 2, [&](const t_cell&) { bits.writeFlag(false); }); // half cycle
    column(type >= 4, [&](const t_cell& cell) {
        writeStrength(bits, *cell.obs, cell.signal->group, fine ? 0.0625 : 1.0, fine ? 10 : 6);
    });
    column(type == 5 || type == 7,
           [&](const t_cell& cell) { writeRounded(bits, cell.rate / 0.0001, 15); });
}

std::string msmFrame(const t_batch& batch, const t_encoding& encoding, bool more) {
    t_bitWriter bits = startMessage(batch.system->msmBase + encoding.type);
    // The first record gives the time for the whole message, so an epoch must hold observations of
    // one time.
    writeTime(bits, *batch.records.front(), encoding, 3);
    bits.writeFlag(more);
    bits.writeUnsigned(0, 18);
    for (int position = 0; position < 64; ++position) {
        const int number = batch.system->firstNumber + position;
        bits.writeFlag(std::ranges::count(batch.records, number, &t_obs::satNum) > 0);
    }
    for (int id = 1; id <= 32; ++id) {
        bits.writeFlag(std::ranges::count(batch.signalList, id, &t_rtcm3Signal::id) > 0);
    }
    std::vector<t_rough> satellites;
    std::vector<t_cell> cells;
    for (const t_obs* obs : batch.records) {
        // Must run between the signal mask and the satellite data, since it writes the cell mask
        // to the same bits.
        satellites.push_back(appendCells(*obs, batch, bits, cells));
    }
    writeSatelliteData(bits, satellites, encoding.type, batch.system->letter);
    writeSignalData(bits, cells, encoding);
    return makeRtcm3Frame(bits.bytes());
}

// Legacy messages

void writeLegacySatellite(t_bitWriter& bits, const t_obs& obs, const t_encoding& encoding) {
    constexpr double kRangeUnit = 0.02;
    const bool glonass = obs.satSys == 'R';
    const bool extended = encoding.type % 2 == 0;
    const double ambiguityUnit = (glonass ? 2 : 1) * kLightMillisecond;
    const double exactRange = obs.measValues[obsSlot(e_bandGroup::l1, code)];
    // A GPS range of 21000000 m holds 70 whole light-milliseconds; the remaining 14527.94 m are
    // 726397 units.
    const auto ambiguity = static_cast<int>(exactRange / ambiguityUnit);
    const std::int64_t rangeUnits = std::llround(std::fmod(exactRange, ambiguityUnit) / kRangeUnit);
    // The range as a receiver of the message rebuilds it. Phase and second range are sent relative
    // to this one, as the exact range would add its rounding error to them.
    const double range = ambiguity * ambiguityUnit + static_cast<double>(rangeUnits) * kRangeUnit;
    const auto writePhase = [&](e_bandGroup group, int signalId) {
        const t_carrier& carrier = rtcm3System(obs.satSys)->signal(signalId)->carrier;
        const double metres = valueOf(obs, group, phase) * carrier.wavelength(obs.slotNum);
        // 20 bits reach about 262 m to either side of the range; a phase farther off is written as
        // invalid.
        writeRounded(bits, (metres - range) / 0.0005, 20);
        bits.writeUnsigned(lockTimeOf(obs, carrier, encoding, 127), 7);
    };

    // SBAS satellites follow behind the GPS numbers: 20 becomes 40.
    bits.writeUnsigned(obs.satNum + (obs.satSys == 'S' ? 20 : 0), 6);
    bits.writeFlag(false); // C/A code
    if (glonass) {
        bits.writeUnsigned(obs.slotNum + kGlonassChannelOffset, 5);
    }
    bits.writeUnsigned(rangeUnits, glonass ? 25 : 24);
    writePhase(e_bandGroup::l1, 2);
    if (extended) {
        bits.writeUnsigned(ambiguity, glonass ? 7 : 8);
        writeStrength(bits, obs, e_bandGroup::l1, 0.25, 8);
    }
    if (encoding.type >= 3) {
        bits.writeUnsigned(glonass ? 1 : 3, 2); // 2P, 2W
        writeRounded(bits, (valueOf(obs, e_bandGroup::l2P, code) - range) / kRangeUnit, 14);
        writePhase(e_bandGroup::l2P, 9);
        if (extended) {
            writeStrength(bits, obs, e_bandGroup::l2P, 0.25, 8);
        }
    }
}

std::string legacyFrame(const t_records& records, const t_encoding& encoding, bool more) {
    // No satellites, no frame: encodeLegacy() can join both results without asking, and front()
    // needs a record.
    if (records.empty()) {
        return {};
    }
    const t_obs& first = *records.front();
    t_bitWriter bits = startMessage((first.satSys == 'R' ? 1008 : 1000) + encoding.type);
    writeTime(bits, first, encoding, 0);
    bits.writeFlag(more);
    // Five bits count up to 31 satellites.
    bits.writeUnsigned(records.size(), 5);
    bits.writeUnsigned(0, 4);
    for (const t_obs* obs : records) {
        writeLegacySatellite(bits, *obs, encoding);
    }
    return makeRtcm3Frame(bits.bytes());
}

} // namespace

std::string encodeMsm(std::span<const t_obs> epoch, const t_encoding& encoding) {
    const std::vector<t_batch> batches = msmBatches(epoch);
    std::string frames;
    for (const t_batch& batch : batches) {
        // Compares addresses, so the loop must go by reference. Every frame but the last announces
        // another one; the last does so only if the encoding leaves the epoch open.
        frames += msmFrame(batch, encoding, &batch != &batches.back() || !encoding.closesEpoch);
    }
    return frames;
}

std::string encodeLegacy(std::span<const t_obs> epoch, const t_encoding& encoding) {
    const t_records glonass = recordsOf(epoch, "R");
    // The first frame must know whether a GLONASS frame follows, hence the records are picked
    // beforehand.
    return legacyFrame(recordsOf(epoch, "GS"), encoding,
                       !glonass.empty() || !encoding.closesEpoch) +
           legacyFrame(glonass, encoding, !encoding.closesEpoch);
}

std::string encodeAntennaPosition(const t_antInfo& antenna) {
    constexpr double kUnit = 0.0001;
    t_bitWriter bits = startMessage(antenna.heightValid ? 1006 : 1005);
    bits.writeUnsigned(0b000000'1110, 10); // GPS, GLONASS and Galileo
    // Coordinates need the 38 bits: 4000000 m are 40000000000 units, too many for 32.
    writeRounded(bits, antenna.X / kUnit, 38);
    bits.writeUnsigned(0, 2);
    writeRounded(bits, antenna.Y / kUnit, 38);
    bits.writeUnsigned(0, 2);
    writeRounded(bits, antenna.Z / kUnit, 38);
    if (antenna.heightValid) {
        bits.writeUnsigned(std::lround(antenna.height / kUnit), 16);
    }
    return makeRtcm3Frame(bits.bytes());
}

std::string encodeAntennaDescriptor(std::string_view descriptor) {
    t_bitWriter bits = startMessage(1008);
    bits.writeUnsigned(descriptor.size(), 8);
    for (const std::uint8_t character : asBytes(descriptor)) {
        bits.writeUnsigned(character, 8);
    }
    bits.writeUnsigned(0, 16); // set-up id, no serial number
    return makeRtcm3Frame(bits.bytes());
}
