/*
 * Decodes the GPS and GLONASS observation messages 1001 to 1004 and 1009 to 1012 and adds them to
 * an epoch. readLegacyMessage unpacks the raw integers, with a layout table for the differences
 * between the systems. t_legacyConverter then scales them to metres, cycles and dB-Hz and stores
 * them through the epoch assembler. The second band and both phases are sent as differences from
 * the L1 range, so that range enters into nearly every value. The converter's lock memory lasts
 * from message to message and reveals interruptions.
 */
#include "decoders/rtcm3legacy.h"

#include <algorithm>

namespace {

constexpr int kFirstGpsMessage = 1001;
constexpr int kFirstGlonassMessage = 1009;
constexpr int kMessagesPerSystem = 4;

constexpr double kRangeUnit = 0.02;   // [m]
constexpr double kPhaseUnit = 0.0005; // [m]
constexpr double kCnrUnit = 0.25;     // [dB-Hz]
// The lowest value of a signed field of 14 bits, and the next constant that of one of 20 bits.
// They are compared with the raw integers, before any scaling.
constexpr int kInvalidRange = -(1 << 13);
constexpr int kInvalidPhase = -(1 << 19);

/// The ids from here on are the SBAS satellites S20 and up (DF009).
constexpr int kFirstSbasId = 40;
// Id 40 becomes S20 and id 58 becomes S38.
constexpr int kFirstSbasNumber = 20;

/// What a code indicator stands for.
struct t_tracking {
    const char* code = nullptr;
    e_bandGroup group = e_bandGroup::l1;
    std::uint32_t flags = 0;
};

/// Where the messages of GPS and GLONASS differ.
struct t_layout {
    int timeBits;
    int channelBits;
    int rangeBits;
    int ambiguityBits;
    double ambiguityUnit;                              ///< [m]
    std::array<std::array<t_tracking, 4>, 2> tracking; ///< by band and code indicator
};

using enum e_bandGroup;

// The range field holds the remainder after whole ambiguity units: 24 bits of 0.02 m reach 335 km,
// enough for the 299.8 km of a light-millisecond. GLONASS has a unit twice as long and therefore
// one bit more.
constexpr t_layout kGpsLayout = {
    .timeBits = 30,
    .channelBits = 0,
    .rangeBits = 24,
    .ambiguityBits = 8,
    .ambiguityUnit = kLightMillisecond,
    .tracking = {{{{{"1C", l1}, {"1 ", l1P}}},
                  {{{"2 ", l2Civil},
                    {"2P", l2P},
                    {"2W", l2P, kCrossCorrelatedL2},
                    {"2W", l2P, kCrossCorrelatedL2}}}}},
};

constexpr t_layout kGlonassLayout = {
    .timeBits = 27,
    .channelBits = 5,
    .rangeBits = 25,
    .ambiguityBits = 7,
    .ambiguityUnit = 2 * kLightMillisecond,
    .tracking = {{{{{"1C", l1}, {"1P", l1P}}},
                  {{{"2C", l2Civil}, {"2P", l2P}, {"2P", l2P}, {"2P", l2P}}}}},
};

/// The MSM signals that lie on the carriers of the two bands.
constexpr std::array<int, 2> kSignalIdOfBand = {2, 8};

const t_layout& layoutOf(char system) {
    return system == 'R' ? kGlonassLayout : kGpsLayout;
}

t_legacyMessage::t_satellite readSatellite(t_bitReader& bits, const t_layout& layout, int numBands,
                                           bool extended) {
    t_legacyMessage::t_satellite satellite;
    auto& [first, second] = satellite.bands;
    satellite.id = bits.readInt(6);
    first.codeIndicator = bits.readInt(1);
    // Only GLONASS sends a channel, between the code indicator and the range. It is sent with an
    // offset, as a field read without a sign cannot be negative.
    if (layout.channelBits > 0) {
        satellite.channel = bits.readInt(layout.channelBits) - kGlonassChannelOffset;
    }
    satellite.l1Range = bits.readInt(layout.rangeBits);
    first.phaseMinusL1Range = static_cast<int>(bits.readSigned(20));
    first.lockTime = bits.readInt(7);
    if (extended) {
        satellite.ambiguity = bits.readInt(layout.ambiguityBits);
        first.cnr = bits.readInt(8);
    }
    if (numBands > 1) {
        // One bit for L1 and two for L2 keep the indicators within the four entries that the
        // tracking table has for a band.
        second.codeIndicator = bits.readInt(2);
        second.rangeMinusL1Range = static_cast<int>(bits.readSigned(14));
        second.phaseMinusL1Range = static_cast<int>(bits.readSigned(20));
        second.lockTime = bits.readInt(7);
        // Without the extended fields the strength is 0, which storeMeasurement takes as no value.
        second.cnr = extended ? bits.readInt(8) : 0;
    }
    // The L1 range has no invalid value of its own.
    if (first.phaseMinusL1Range == kInvalidPhase) {
        // Marks the code as missing too, so that storeBand leaves out both the range and the phase
        // of L1.
        first.rangeMinusL1Range = kInvalidRange;
    }
    return satellite;
}

t_prn prnOf(char system, int id) {
    // SBAS satellites share the GPS messages, so only the id tells them apart.
    if (system == 'G' && id >= kFirstSbasId) {
        return {'S', id - kFirstSbasId + kFirstSbasNumber};
    }
    return {system, id};
}

void storeBand(t_obs& obs, const t_legacyMessage::t_band& band, const t_tracking& tracking,
               double l1Range, double wavelength) {
    if (band.rangeMinusL1Range != kInvalidRange) {
        storeMeasurement(obs, tracking.group, e_obsKind::code, tracking.code,
                         l1Range + band.rangeMinusL1Range * kRangeUnit);
    }
    if (band.phaseMinusL1Range != kInvalidPhase) {
        // The phase is sent as a distance from the L1 range in metres; dividing by the wavelength
        // turns the sum into cycles.
        storeMeasurement(obs, tracking.group, e_obsKind::phase, tracking.code,
                         (l1Range + band.phaseMinusL1Range * kPhaseUnit) / wavelength);
    }
    // The strength has no tracking code of its own, hence the null pointer.
    storeMeasurement(obs, tracking.group, e_obsKind::strength, nullptr, band.cnr * kCnrUnit);
    obs.dataFlags2 |= tracking.flags;
}

} // namespace

bool isLegacyObsMessage(int number) {
    return (number >= kFirstGpsMessage && number < kFirstGpsMessage + kMessagesPerSystem) ||
           (number >= kFirstGlonassMessage && number < kFirstGlonassMessage + kMessagesPerSystem);
}

std::optional<t_legacyMessage> readLegacyMessage(t_byteSpan bytes) {
    t_bitReader bits(bytes);
    t_legacyMessage message;
    const int number = bits.readInt(12);
    // The four messages of a system: L1, extended L1, L1 and L2, extended L1 and L2.
    const int variant = (number - kFirstGpsMessage) % kMessagesPerSystem;
    // For 1012 the variant is 11 % 4 = 3: extended, with two bands. One formula serves both
    // systems because 1009 lies a multiple of four after 1001. It presumes a number that
    // isLegacyObsMessage accepts.
    const bool extended = variant % 2 == 1;
    message.numBands = 1 + variant / 2;
    message.header.system = number >= kFirstGlonassMessage ? 'R' : 'G';
    const t_layout& layout = layoutOf(message.header.system);

    bits.skip(12); // station
    message.header.timeField = bits.readInt(layout.timeBits);
    message.header.moreMessages = bits.readFlag();
    message.numSatellites = bits.readInt(5);
    bits.skip(4); // smoothing
    for (auto& satellite : std::span(message.satellites).first(message.numSatellites)) {
        satellite = readSatellite(bits, layout, message.numBands, extended);
    }
    // The number of satellites comes from the message itself, so a truncated one shows only now.
    // It is dropped whole, including satellites that were read in full.
    if (bits.overrun()) {
        return std::nullopt;
    }
    return message;
}

void t_legacyConverter::addToEpoch(const t_legacyMessage& message, t_glonassChannels& channels,
                                   t_epochAssembler& epoch) {
    const char system = message.header.system;
    const t_layout& layout = layoutOf(system);
    const auto satellites = std::span(message.satellites).first(message.numSatellites);
    // A single ambiguity other than 0 marks the whole message as complete. Satellites some 20000
    // km away are more than 60 light-milliseconds off, so zeros throughout mean that the sender
    // gave none.
    const bool complete =
        std::ranges::any_of(satellites, [](const auto& each) { return each.ambiguity != 0; });
    const auto ranges =
        complete ? t_epochAssembler::e_ranges::complete : t_epochAssembler::e_ranges::modulo;

    for (const t_legacyMessage::t_satellite& satellite : satellites) {
        const t_prn prn = prnOf(system, satellite.id);
        const std::optional<int> index = rtcm3SatelliteIndex(prn);
        t_obs* obs = index ? epoch.record(prn, *index, ranges) : nullptr;
        if (!index || obs == nullptr) {
            // A satellite without an index, or one that already has complete ranges in this epoch,
            // is passed over. Its lock memory stays as it was, so the next stored message is
            // compared with the last stored one.
            continue;
        }
        if (system == 'R') {
            channels.learn(satellite.id, satellite.channel);
            obs->slotNum = satellite.channel;
        }
        // A raw range of 5000000 is 100000 m; with an ambiguity of 70 light-milliseconds the sum
        // is about 21085472 m. Without ambiguities only the first part remains, which is what the
        // modulo kind stands for.
        const double l1Range =
            satellite.l1Range * kRangeUnit + satellite.ambiguity * layout.ambiguityUnit;
        // SBAS has no L2. Receivers fill those fields with zeros, which would read as values.
        const int numBands = prn.system == 'S' ? 1 : message.numBands;
        for (int i = 0; i < numBands; ++i) {
            const t_legacyMessage::t_band& band = satellite.bands[i];
            // Looked up by the message's system, so SBAS uses the GPS carrier of L1. The channel
            // matters for GLONASS, where it shifts the frequency and with it the wavelength.
            const t_carrier& carrier = rtcm3System(system)->signal(kSignalIdOfBand[i])->carrier;
            storeBand(*obs, band, layout.tracking[i][band.codeIndicator], l1Range,
                      carrier.wavelength(satellite.channel));
            // Must run once for each band and message, since the call also replaces the remembered
            // indicator. It runs even if the band had no valid values, and the bit it sets becomes
            // a slip count when the epoch is closed.
            if (_locks.lockWasLost(*index, i, band.lockTime)) {
                obs->dataFlags2 |= carrier.lockLostBit;
            }
        }
    }
}
