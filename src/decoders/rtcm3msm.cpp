/*
 * Reads an MSM into its raw fields, then turns those into ranges in metres, phases in cycles,
 * Doppler and signal strength. Reading runs through one bit reader whose position carries over
 * from header to cell mask to data columns, so the order of the calls is the layout of the
 * message. Fields that are absent or invalid are marked while reading, and the conversion tests
 * for that mark before it stores a value. The converter keeps lock times from message to message,
 * so it has to see one stream in order.
 */
#include "decoders/rtcm3msm.h"

#include <algorithm>
#include <bit>

namespace {

using t_satellite = t_msmMessage::t_satellite;
using t_cell = t_msmMessage::t_cell;
constexpr int kAbsent = t_msmMessage::kAbsent;

// This base is not among rtcm3Systems(), so 1131 to 1137 fail isMsmMessage and reach the NavIC
// functions instead.
constexpr int kNavicMsmBase = 1130;
constexpr int kNumMsmTypes = 7;
// All ones in the 8-bit field. Types 1 to 3 lack the field and keep 0, so they never look invalid.
constexpr int kInvalidWholeMs = 255;
// Values 0 to 13 stand for channels -7 to 6; the 4-bit field can also hold 14 and 15, which name
// no channel.
constexpr int kLastChannelInfo = 13;
// One unit is about 293 m of range.
constexpr double kRoughRangeUnitMs = 0x1p-10;
constexpr double kFineRateUnit = 0.0001; // [m/s]

/// The widths of a message type's fields in bits; 0 for a field that it lacks.
struct t_widths {
    int wholeMs, extendedInfo, roughRate;
    int fineRange, finePhase, lockTime, halfCycle, cnr, fineRate;
};

// Row n - 1 belongs to MSM n, with the columns in the order of t_widths. A wrong width shifts
// every later field of the message, not just its own.
constexpr std::array<t_widths, kNumMsmTypes> kWidths = {{
    {0, 0, 0, 15, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 22, 4, 1, 0, 0},
    {0, 0, 0, 15, 22, 4, 1, 0, 0},
    {8, 0, 0, 15, 22, 4, 1, 6, 0},
    {8, 4, 14, 15, 22, 4, 1, 6, 15},
    {8, 0, 0, 20, 24, 10, 1, 10, 0},
    {8, 4, 14, 20, 24, 10, 1, 10, 15},
}};

struct t_units {
    double fineRangeMs, finePhaseMs, cnrDbHz;
};

// From this type on the fine fields are wider and their units smaller. The span stays the same: 15
// bits of 2^-24 ms and 20 bits of 2^-29 ms both reach 2^-10 ms to either side, one unit of the
// rough range.
constexpr int kFirstHighResolutionType = 6;
constexpr t_units kStandardUnits = {0x1p-24, 0x1p-29, 1.0};
constexpr t_units kHighResolutionUnits = {0x1p-29, 0x1p-31, 0x1p-4};

// The base itself is no message: for 1070 this accepts 1071 to 1077.
bool isMsmOf(int msmBase, int number) {
    return number > msmBase && number <= msmBase + kNumMsmTypes;
}

const t_rtcm3System* systemOfMessage(int number) {
    const auto systems = rtcm3Systems();
    const auto found = std::ranges::find_if(
        systems, [number](const t_rtcm3System& system) { return isMsmOf(system.msmBase, number); });
    return found == systems.end() ? nullptr : &*found;
}

struct t_header {
    t_obsMessageHeader epoch;
    std::uint64_t satelliteMask = 0;
    std::uint32_t signalMask = 0;
};

/// Reads from behind the message number up to the cell mask.
t_header readHeader(t_bitReader& bits, char system) {
    t_header header;
    header.epoch.system = system;
    // GLONASS splits the 30 bits of the epoch into 3 for the day and 27 for the time of day; the
    // other systems use all 30 for the time.
    const int dayBits = system == 'R' ? 3 : 0;
    bits.skip(12 + dayBits); // station, GLONASS day of the week
    header.epoch.timeField = bits.readInt(30 - dayBits);
    header.epoch.moreMessages = bits.readFlag();
    bits.skip(18); // issue of data, clock steering, smoothing
    // The bit sent first ends up as the highest one, which is where takeFirstBit starts to count.
    header.satelliteMask = bits.readUnsigned(32) << 32;
    header.satelliteMask |= bits.readUnsigned(32);
    header.signalMask = static_cast<std::uint32_t>(bits.readUnsigned(32));
    return header;
}

/// Clears the highest set bit of a mask and gives its position, counted from the top.
template <typename Mask>
int takeFirstBit(Mask& mask) {
    // The mask must not be zero. For the 32-bit mask 0x40000000 this gives 1, which readCellMask
    // turns into signal id 2.
    const int position = std::countl_zero(mask);
    mask ^= std::bit_floor(mask);
    return position;
}

/// Names the satellites and cells that the masks announce.
void readCellMask(t_bitReader& bits, const t_header& header, t_msmMessage& message) {
    // The cell mask has one flag for each pair of an announced satellite and an announced signal,
    // with all signals of the first satellite in front: 2 satellites and 3 signals make 6 flags.
    // The caller has limited the product to kMaxCells, so neither array can overflow. With an
    // empty signal mask there may be 64 satellites, which still fit.
    std::uint64_t satellites = header.satelliteMask;
    for (int i = 0; satellites != 0; ++i) {
        message.satellites[i].position = takeFirstBit(satellites);
        for (std::uint32_t signalsLeft = header.signalMask; signalsLeft != 0;) {
            const int signalId = takeFirstBit(signalsLeft) + 1;
            if (bits.readFlag()) {
                message.cells[message.numCells++] = {.satellite = i, .signalId = signalId};
            }
        }
    }
}

// Each field is sent for all satellites or cells before the next field begins.

template <typename Row>
void readUnsignedColumn(t_bitReader& bits, std::span<Row> rows, int Row::*field, int width) {
    if (width > 0) {
        for (Row& row : rows) {
            row.*field = bits.readInt(width);
        }
    }
}

/// The most negative value means invalid.
template <typename Row>
void readSignedColumn(t_bitReader& bits, std::span<Row> rows, int Row::*field, int width) {
    if (width > 0) {
        // For 15 bits this is -16384. A width of 0 would make the shift count negative, hence the
        // test above.
        const int invalid = -(1 << (width - 1));
        for (Row& row : rows) {
            const auto value = static_cast<int>(bits.readSigned(width));
            row.*field = value == invalid ? kAbsent : value;
        }
    }
}

void readData(t_bitReader& bits, const t_widths& widths, std::span<t_satellite> satellites,
              std::span<t_cell> cells) {
    readUnsignedColumn(bits, satellites, &t_satellite::wholeMs, widths.wholeMs);
    readUnsignedColumn(bits, satellites, &t_satellite::extendedInfo, widths.extendedInfo);
    // Each MSM type carries this field, so its width is not in the table.
    readUnsignedColumn(bits, satellites, &t_satellite::fractionMs, 10);
    readSignedColumn(bits, satellites, &t_satellite::roughRate, widths.roughRate);

    readSignedColumn(bits, cells, &t_cell::fineRange, widths.fineRange);
    readSignedColumn(bits, cells, &t_cell::finePhase, widths.finePhase);
    readUnsignedColumn(bits, cells, &t_cell::lockTime, widths.lockTime);
    // The half-cycle flags are not used, but they must be passed over to reach the signal
    // strengths.
    bits.skip(cells.size() * widths.halfCycle);
    readUnsignedColumn(bits, cells, &t_cell::cnr, widths.cnr);
    readSignedColumn(bits, cells, &t_cell::fineRate, widths.fineRate);
}

/// The channel that a satellite's wavelengths depend on: 0 outside GLONASS, none when unknown.
std::optional<int> channelOf(t_prn prn, const t_satellite& satellite, t_glonassChannels& channels) {
    if (prn.system != 'R') {
        return 0;
    }
    // Types 5 and 7 bring the channel along. Learning it here lets messages without the field find
    // it in `channels` afterwards.
    if (satellite.extendedInfo != kAbsent && satellite.extendedInfo <= kLastChannelInfo) {
        channels.learn(prn.number, satellite.extendedInfo - kGlonassChannelOffset);
    }
    return channels.channel(prn.number);
}

/// True when the cell had a phase.
bool storeCell(t_obs& obs, const t_satellite& satellite, const t_cell& cell,
               const t_rtcm3Signal& signal, const t_units& units) {
    const auto store = [&](e_obsKind kind, double value) {
        storeMeasurement(obs, signal.group, kind, signal.code, value);
    };
    // Depends on slotNum, which addToEpoch sets before the call.
    const double wavelength = signal.carrier.wavelength(obs.slotNum);
    // With 70 whole milliseconds and a fraction of 512 this is 70.5 ms, about 21135 km. For types
    // 1 to 3 only the part below one millisecond is known.
    const double roughMs = satellite.wholeMs + satellite.fractionMs * kRoughRangeUnitMs;
    const bool hasRange = satellite.wholeMs != kInvalidWholeMs;
    const bool hasPhase = hasRange && cell.finePhase != kAbsent;

    if (hasRange && cell.fineRange != kAbsent) {
        store(e_obsKind::code, (roughMs + cell.fineRange * units.fineRangeMs) * kLightMillisecond);
    }
    if (hasPhase) {
        store(e_obsKind::phase,
              (roughMs + cell.finePhase * units.finePhaseMs) * kLightMillisecond / wavelength);
    }
    // The rates do not build on the rough range, so they are stored even when that is invalid. A
    // growing distance gives a negative Doppler, hence the sign.
    if (satellite.roughRate != kAbsent && cell.fineRate != kAbsent) {
        store(e_obsKind::doppler,
              -(satellite.roughRate + cell.fineRate * kFineRateUnit) / wavelength);
    }
    store(e_obsKind::strength, cell.cnr * units.cnrDbHz);
    return hasPhase;
}

} // namespace

bool isMsmMessage(int number) {
    return systemOfMessage(number) != nullptr;
}

// The number must belong to one of rtcm3Systems(), because the lookup result is used without a
// test; takeMessage asks isMsmMessage first.
std::optional<t_msmMessage> readMsmMessage(t_byteSpan bytes) {
    t_bitReader bits(bytes);
    const int number = bits.readInt(12);
    const t_rtcm3System& system = *systemOfMessage(number);
    const t_header header = readHeader(bits, system.letter);

    t_msmMessage message;
    message.header = header.epoch;
    message.type = number - system.msmBase;
    const int numSatellites = std::popcount(header.satelliteMask);
    // 10 satellites with 7 signals would make 70 cells. Such a message is returned without cells,
    // yet its header still tells the time and whether the epoch goes on.
    if (numSatellites * std::popcount(header.signalMask) <= t_msmMessage::kMaxCells) {
        readCellMask(bits, header, message);
        readData(bits, kWidths[message.type - 1],
                 std::span(message.satellites).first(numSatellites),
                 std::span(message.cells).first(message.numCells));
    }
    // One test after the last read covers all the reads before it.
    if (bits.overrun()) {
        return std::nullopt;
    }
    return message;
}

bool isNavicMessage(int number) {
    return isMsmOf(kNavicMsmBase, number);
}

std::optional<t_obsMessageHeader> readNavicHeader(t_byteSpan bytes) {
    t_bitReader bits(bytes);
    bits.skip(12);
    // The letter only decides that no day bits are split off. The masks are read too, so a message
    // cut off within them counts as too short.
    const t_header header = readHeader(bits, 'I');
    if (bits.overrun()) {
        return std::nullopt;
    }
    return header.epoch;
}

void t_msmConverter::addToEpoch(const t_msmMessage& message, t_glonassChannels& channels,
                                t_epochAssembler& epoch) {
    const t_rtcm3System& system = *rtcm3System(message.header.system);
    const bool highResolution = message.type >= kFirstHighResolutionType;
    const t_units& units = highResolution ? kHighResolutionUnits : kStandardUnits;
    // A 4-bit and a 10-bit lock time are on different scales, so a stream that mixes types must
    // not compare one with the other.
    t_lockMemory& locks = highResolution ? _fineLocks : _coarseLocks;
    const auto ranges = kWidths[message.type - 1].wholeMs > 0 ? t_epochAssembler::e_ranges::complete
                                                              : t_epochAssembler::e_ranges::modulo;

    for (const t_cell& cell : std::span(message.cells).first(message.numCells)) {
        const t_satellite& satellite = message.satellites[cell.satellite];
        // The first position is not satellite 1 in every system: for SBAS, position 0 is number
        // 20.
        const t_prn prn = {system.letter, system.firstNumber + satellite.position};
        const std::optional<int> index = rtcm3SatelliteIndex(prn);
        const std::optional<int> channel = channelOf(prn, satellite, channels);
        const t_rtcm3Signal* signal = system.signal(cell.signalId);
        // Drops this cell alone. The mask has 64 positions, more than any system has satellites
        // here; BeiDou position 63 would be number 64 and gets no index.
        if (!index || !channel || signal == nullptr) {
            continue;
        }
        t_obs* obs = epoch.record(prn, *index, ranges);
        if (obs == nullptr) {
            continue;
        }
        obs->slotNum = *channel;
        // The lock memory is asked only when a phase was stored, so cells without one leave it
        // untouched. Signal ids run from 1 to 32, the memory's from 0.
        if (storeCell(*obs, satellite, cell, *signal, units) &&
            locks.lockWasLost(*index, cell.signalId - 1, cell.lockTime)) {
            obs->dataFlags2 |= signal->carrier.lockLostBit;
        }
    }
}
