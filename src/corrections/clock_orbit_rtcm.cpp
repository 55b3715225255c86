/*
 * Translates RTCM 3 SSR messages for GPS and GLONASS between bits and records. The field functions
 * describe each layout once, and their io argument decides the direction: a reader assigns to the
 * record, a writer sends from it. Decoding picks the record type from the message number, reads
 * all fields and then rejects an overrun. Encoding first tries each satellite on a throwaway
 * writer, drops those that do not fit, and frames the rest.
 */
#include "corrections/clock_orbit_rtcm.h"

#include "app/ruxconst.h"
#include "decoders/rtcm3frame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstGpsMessage = 1057;
constexpr int kMessagesPerSystem = 6;
constexpr int kMessageNumberBits = 12;
constexpr int kNumSatellitesBits = 6;

constexpr int kUraBits = 6;
constexpr int kUraUnbounded = 63;
// Replaces the formula's result, which would be about 6.013 for index 63. Index 62 gives 5.4665,
// so the values still rise with the index.
constexpr double kUraUnboundedM = 5.5;

/// A two's complement field.
struct t_scaled {
    int width;
    // Field units in one unit of the value: at 1e4, a value of 0.5 travels as 5000.
    double unitsPerValue;
};
constexpr t_scaled kRadial = {22, 1e4};          // DF365
constexpr t_scaled kTransverse = {20, 2500.0};   // DF366, DF367
constexpr t_scaled kRadialRate = {21, 1e6};      // DF368
constexpr t_scaled kTransverseRate = {19, 25e4}; // DF369, DF370
constexpr t_scaled kClockC0 = {22, 1e4};         // DF376
constexpr t_scaled kClockC1 = {21, 1e6};         // DF377
constexpr t_scaled kClockC2 = {27, 5e7};         // DF378
constexpr t_scaled kHighRateClock = {22, 1e4};   // DF390
constexpr t_scaled kCodeBias = {14, 100.0};      // DF383

// The field lists below are written once. A t_fieldReader walks them to fill a record, and a
// t_fieldWriter to send one.

class t_fieldReader {
public:
    explicit t_fieldReader(t_bitReader& bits) : _bits(bits) {}

    void field(int& value, int width) { value = _bits.readInt(width); }
    void flag(bool& value) { value = _bits.readFlag(); }
    void ura(double& value) { value = URAToValue(_bits.readInt(kUraBits)); }
    void count(auto& list, int width) { list.resize(_bits.readInt(width)); }
    template <typename Real>
    void field(Real& value, t_scaled form) {
        const auto units = static_cast<double>(_bits.readSigned(form.width));
        value = static_cast<Real>(units * (1.0 / form.unitsPerValue));
    }

private:
    t_bitReader& _bits;
};

class t_fieldWriter {
public:
    // A value that does not fit clears _allFit for good but raises no error, so the caller has to
    // ask allFit().
    void field(int value, int width) {
        _allFit &= fitsUnsigned(value, width);
        _bits.writeUnsigned(value, width);
    }
    void flag(bool value) { _bits.writeFlag(value); }
    void ura(double value) {
        // Without this, NaN would come out of ValueToURA as index 1, since its comparison with NaN
        // is false.
        _allFit &= std::isfinite(value);
        field(ValueToURA(value), kUraBits);
    }
    void count(const auto& list, int width) { field(static_cast<int>(list.size()), width); }
    void field(double value, t_scaled form) {
        const double units = std::trunc(value * form.unitsPerValue);
        const bool fits = fitsSigned(units, form.width);
        _allFit &= fits;
        // The zero keeps the field's width and avoids casting a number that the integer type may
        // not hold.
        _bits.writeSigned(fits ? static_cast<std::int64_t>(units) : 0, form.width);
    }

    bool allFit() const { return _allFit; }
    t_byteSpan bytes() const { return _bits.bytes(); }

private:
    t_bitWriter _bits;
    bool _allFit = true;
};

/// The header between the message number and the number of satellites.
void headerFields(auto& io, auto& header) {
    // GPS counts the seconds of the week, up to 604799, and GLONASS those of the day, hence two
    // widths. messageType must be set before a read, as these fields do not fill it.
    io.field(header.epochTime, header.messageType.system == 'G' ? 20 : 17);
    io.field(header.updateInterval, 4);
    io.flag(header.moreMessagesFollow);
    if (header.messageType.hasOrbit()) {
        io.field(header.satRefDatum, 1);
    }
    io.field(header.iodSSR, 4);
    io.field(header.providerID, 16);
    io.field(header.solutionID, 4);
}

void correctionFields(auto& io, auto& sat, t_ssrType type) {
    if (type.hasOrbit()) {
        io.field(sat.IOD, 8);
        io.field(sat.deltaRadial, kRadial);
        io.field(sat.deltaAlongTrack, kTransverse);
        io.field(sat.deltaCrossTrack, kTransverse);
        io.field(sat.dotDeltaRadial, kRadialRate);
        io.field(sat.dotDeltaAlongTrack, kTransverseRate);
        io.field(sat.dotDeltaCrossTrack, kTransverseRate);
    }
    if (type.hasClock()) {
        io.field(sat.deltaClockC0, kClockC0);
        io.field(sat.deltaClockC1, kClockC1);
        io.field(sat.deltaClockC2, kClockC2);
    }
    if (type.content == e_ssrContent::ura) {
        io.ura(sat.URA);
    }
    if (type.content == e_ssrContent::highRateClock) {
        io.field(sat.hrClock, kHighRateClock);
    }
}

void biasFields(auto& io, auto& sat) {
    io.count(sat.codeBias, 5);
    for (auto& entry : sat.codeBias) {
        io.field(entry.codeType, 5);
        io.field(entry.bias, kCodeBias);
    }
}

void satelliteFields(auto& io, auto& sat, t_ssrType type) {
    io.field(sat.ID, type.system == 'G' ? 6 : 5);
    // Decided at compile time, so that the branch naming members that this satellite type lacks is
    // never instantiated.
    if constexpr (requires { sat.codeBias; }) {
        biasFields(io, sat);
    } else {
        correctionFields(io, sat, type);
    }
}

void messageFields(auto& io, auto& record) {
    headerFields(io, record.header);
    io.count(record.sat, kNumSatellitesBits);
    for (auto& sat : record.sat) {
        satelliteFields(io, sat, record.header.messageType);
    }
}

void cutTo(auto& list, std::size_t maxSize) {
    list.resize(std::min(list.size(), maxSize));
}

// Decoding calls this only after all fields are read: leaving out surplus entries earlier would
// misplace the fields behind them.
template <typename Record>
void dropSurplus(Record& record) {
    const bool gps = record.header.messageType.system == 'G';
    cutTo(record.sat, gps ? kNumGpsSatellites : kNumGlonassSlots);
    if constexpr (std::is_same_v<Record, Bias>) {
        for (Bias::t_satellite& sat : record.sat) {
            cutTo(sat.codeBias, Bias::kMaxCodeBiases);
        }
    }
}

template <typename Record>
std::optional<t_ssrMessage> decode(t_bitReader& bits, t_ssrType type) {
    Record record;
    record.header.messageType = type;
    t_fieldReader reader(bits);
    messageFields(reader, record);
    if (bits.overrun()) {
        return std::nullopt;
    }
    dropSurplus(record);
    return record;
}

bool fits(const auto& sat, t_ssrType type) {
    t_fieldWriter trial;
    satelliteFields(trial, sat, type);
    return trial.allFit();
}

// Takes a copy, as it removes satellites. Those that do not fit go first, so that they use up no
// place under the limits; a bad field costs only its own satellite. With no satellite left the
// result is an empty string.
template <typename Record>
std::string encode(Record record) {
    const t_ssrType type = record.header.messageType;
    std::erase_if(record.sat, [type](const auto& sat) { return !fits(sat, type); });
    // Within these limits the longest message takes 829 bytes, so it always fits a frame.
    dropSurplus(record);
    if (record.sat.empty()) {
        return {};
    }
    t_fieldWriter writer;
    writer.field(type.number(), kMessageNumberBits);
    messageFields(writer, record);
    return makeRtcm3Frame(writer.bytes());
}

} // namespace

// GPS numbers start at 1057 and GLONASS numbers at 1063: 1064 has index 7, so system R and content
// 7 % 6 = 1. The enumerators of e_ssrContent must therefore keep the order of the message numbers.
std::optional<t_ssrType> t_ssrType::fromNumber(int messageNumber) {
    if (messageNumber < kFirstGpsMessage ||
        messageNumber >= kFirstGpsMessage + 2 * kMessagesPerSystem) {
        return std::nullopt;
    }
    const int index = messageNumber - kFirstGpsMessage;
    return t_ssrType{index < kMessagesPerSystem ? 'G' : 'R',
                     static_cast<e_ssrContent>(index % kMessagesPerSystem)};
}

int t_ssrType::number() const {
    return kFirstGpsMessage + (system == 'G' ? 0 : kMessagesPerSystem) + static_cast<int>(content);
}

std::optional<t_ssrMessage> GetClockOrbitBias(t_byteSpan message) {
    t_bitReader bits(message);
    const auto type = t_ssrType::fromNumber(bits.readInt(kMessageNumberBits));
    if (!type) {
        return std::nullopt;
    }
    return type->content == e_ssrContent::codeBias ? decode<Bias>(bits, *type)
                                                   : decode<ClockOrbit>(bits, *type);
}

std::string MakeClockOrbit(const ClockOrbit& co) {
    return encode(co);
}

std::string MakeBias(const Bias& b) {
    return encode(b);
}

bool fitsMessage(const ClockOrbit::t_satellite& sat, t_ssrType type) {
    return fits(sat, type);
}

// The upper three bits are a power of 3 and the lower three count quarters: 9 gives (3 * 1.25 - 1)
// / 1000 = 0.00275.
double URAToValue(int ura) {
    if (ura == kUraUnbounded) {
        return kUraUnboundedM;
    }
    const int uraClass = ura / 8;
    const int uraValue = ura % 8;
    return (std::pow(3.0, uraClass) * (1.0 + uraValue / 4.0) - 1.0) / 1000.0;
}

// Rounds up to the first index whose value is not below the given one: 0.003 lies above index 9
// (0.00275) and so gets 10 (0.0035). Anything above 5.4665 gets 63, and only zero gets 0.
int ValueToURA(double value) {
    if (value == 0.0) {
        return 0;
    }
    int ura = 1;
    while (ura < kUraUnbounded && URAToValue(ura) < value) {
        ++ura;
    }
    return ura;
}
