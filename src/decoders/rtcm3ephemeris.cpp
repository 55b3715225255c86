/*
 * Converts broadcast orbit and clock records to and from the bits of RTCM 3 messages. When
 * decoding, a field list fills a fresh record, then the decoder restores what the fields cannot
 * carry, such as the full week, and finally asks whether the message was long enough. When
 * encoding, the same list runs over the record and the bits are wrapped in a frame. The order of
 * calls in a list is the order of bits in the message, so a field that is moved, left out or given
 * another width shifts all that follow, in both directions.
 */
#include "decoders/rtcm3ephemeris.h"

#include "app/ruxconst.h"
#include "decoders/rtcm3frame.h"

#include <cmath>
#include <numbers>

// Each message is one list of fields (RTCM 10403.3, section 3.5), which is run with a
// t_fieldReader to decode it and with a t_fieldWriter to encode it.

namespace {

// The GPS week is sent in 10 bits, so week 2300 arrives as 252.
constexpr int kWeekRollover = 1024;
/// The GPS week in which Galileo's week 0 began.
constexpr int kGalileoFirstWeek = 1024;
/// Message 1019 numbers the SBAS satellites 120 to 143 from 40 on.
constexpr int kFirstSbasId = 40;
// Added on decoding and taken off on encoding: id 40 is satellite 120.
constexpr int kSbasPrnMinusId = 80;

/// 2 to the power of `exponent`.
constexpr double unit(int exponent) {
    // The exponent must lie between -63 and 0, as the shift is undefined otherwise. For example,
    // unit(-5) is 1/32.
    return 1.0 / static_cast<double>(std::uint64_t{1} << -exponent);
}

/// Angles are sent in semicircles and held in radians.
constexpr double angleUnit(int exponent) {
    return std::numbers::pi * unit(exponent);
}

// Takes the record's members by reference and fills them. Most methods overwrite the member, but
// digit and flag add to what it holds, so a record must not be decoded into twice.
class t_fieldReader {
public:
    explicit t_fieldReader(t_byteSpan message) : _bits(message) {}

    // The value matters to the writer only. It is not compared here, so a decoder relies on its
    // caller to have picked the right message number.
    void constant(int width, int /*value*/ = 0) { _bits.skip(width); }
    void integer(int& value, int width, int step = 1, int first = 0) {
        // With a first value of -7, a frequency number sent as 8 becomes 1; with a step of 900, a
        // time sent as 2 becomes 1800 s.
        value = first + _bits.readInt(width) * step;
    }
    /// One place of a value that is sent in several, such as the minutes of a time of day.
    void digit(int& value, int width, int step, int /*base*/) {
        // The fields 13, 45 and 1 with the steps 3600, 60 and 30 add up to 46800 + 2700 + 30 =
        // 49530 s.
        value += _bits.readInt(width) * step;
    }
    void flag(int& flags, int mask) { flags |= _bits.readFlag() ? mask : 0; }
    void real(double& value, int width, double scale) {
        value = static_cast<double>(_bits.readSigned(width)) * scale;
    }
    void unsignedReal(double& value, int width, double scale) {
        value = static_cast<double>(_bits.readUnsigned(width)) * scale;
    }
    void signMagnitude(double& value, int width, double scale) {
        value = static_cast<double>(_bits.readSignMagnitude(width)) * scale;
    }

    // Asked once after the whole list, which saves a check at each field. Until then the values
    // may stem from beyond the end of the message.
    bool complete() const { return !_bits.overrun(); }

private:
    t_bitReader _bits;
};

// The counterpart of t_fieldReader, with the same method names and argument order so that the
// lists compile with either. It takes values rather than references, which lets the lists run over
// a const record.
class t_fieldWriter {
public:
    void constant(int width, int value = 0) { _bits.writeSigned(value, width); }
    void integer(int value, int width, int step = 1, int first = 0) {
        // The division is one of integers, so a remainder is dropped: 7210 s in steps of 16 s is
        // sent as 450, which reads back as 7200 s. Widening to 64 bits first keeps the subtraction
        // from overflowing.
        _bits.writeSigned((std::int64_t{value} - first) / step, width);
    }
    // Undoes the sum that the reader builds: for 49530 s the minutes are 49530 / 60 = 825, and 825
    // % 60 = 45.
    void digit(int value, int width, int step, int base) { constant(width, value / step % base); }
    void flag(int flags, int mask) { _bits.writeFlag((flags & mask) != 0); }
    void real(double value, int width, double scale) {
        _bits.writeSigned(units(value, scale), width);
    }
    // The signed path serves here because the low bits of a field are the same either way. A sqrtA
    // of 5153 is about 2.7e9 units, more than a signed field of 32 bits can hold, yet its bits
    // read back correctly as unsigned.
    void unsignedReal(double value, int width, double scale) { real(value, width, scale); }
    void signMagnitude(double value, int width, double scale) {
        _bits.writeSignMagnitude(units(value, scale), width);
    }

    std::string frame() const { return makeRtcm3Frame(_bits.bytes()); }

private:
    static std::int64_t units(double value, double scale) {
        const double rounded = std::round(value / scale);
        // Converting a double that is out of range to an integer is undefined behaviour, so a
        // value beyond the widest field is sent as 0.
        return fitsSigned(rounded, kMaxFieldBits) ? static_cast<std::int64_t>(rounded) : 0;
    }

    t_bitWriter _bits;
};

/// The run of orbit fields in which 1019 and 1045 differ only by the time of ephemeris.
void orbitFields(auto& field, auto& record, int toeWidth, int toeStepSec) {
    auto& kepler = record.kepler;
    field.real(kepler.Crs, 16, unit(-5));
    field.real(kepler.deltaN, 16, angleUnit(-43));
    field.real(kepler.M0, 32, angleUnit(-31));
    field.real(kepler.Cuc, 16, unit(-29));
    field.unsignedReal(kepler.e, 32, unit(-33));
    field.real(kepler.Cus, 16, unit(-29));
    field.unsignedReal(kepler.sqrtA, 32, unit(-19));
    // GPS sends 16 bits in steps of 16 s, Galileo 14 bits in steps of 60 s. Both reach beyond the
    // 604800 s of a week.
    field.integer(record.TOE, toeWidth, toeStepSec);
    field.real(kepler.Cic, 16, unit(-29));
    field.real(kepler.OMEGA0, 32, angleUnit(-31));
    field.real(kepler.Cis, 16, unit(-29));
    field.real(kepler.i0, 32, angleUnit(-31));
    field.real(kepler.Crc, 16, unit(-5));
    field.real(kepler.omega, 32, angleUnit(-31));
    field.real(kepler.OMEGADOT, 24, angleUnit(-43));
}

// The types of both parameters are deduced, so one body serves a mutable record with the reader
// and a const one with the writer. The satellite and week pass through as they are sent;
// decodeGpsEphemeris and encodeEphemeris adapt them outside the list.
void gpsFields(auto& field, auto& record) {
    field.constant(12, kGpsEphemerisMessage);
    field.integer(record.satellite, 6);
    field.integer(record.GPSweek, 10);
    field.integer(record.URAindex, 4);
    field.flag(record.flags, gpsephemeris::kL2CACode);
    field.flag(record.flags, gpsephemeris::kL2PCode);
    field.real(record.kepler.IDOT, 14, angleUnit(-43));
    field.integer(record.IODE, 8);
    field.integer(record.TOC, 16, 16);
    field.real(record.kepler.af2, 8, unit(-55));
    field.real(record.kepler.af1, 16, unit(-43));
    field.real(record.kepler.af0, 22, unit(-31));
    field.integer(record.IODC, 10);
    orbitFields(field, record, 16, 16);
    field.real(record.TGD, 8, unit(-31));
    field.integer(record.SVhealth, 6);
    field.flag(record.flags, gpsephemeris::kL2PDataFlag);
    // Fields without a place in the record are skipped on decoding and sent as zeros. This one
    // completes the 488 bits, or 61 bytes, of the message.
    field.constant(1); // fit interval
}

// The message has the velocity before the position, unlike the order of the parameters. These
// fields hold a sign bit and a magnitude rather than two's complement, so real() would misread
// negative values.
void glonassAxisFields(auto& field, auto& position, auto& velocity, auto& acceleration) {
    field.signMagnitude(velocity, 24, unit(-20));
    field.signMagnitude(position, 27, unit(-11));
    field.signMagnitude(acceleration, 5, unit(-30));
}

void glonassFields(auto& field, auto& record) {
    field.constant(12, kGlonassEphemerisMessage);
    field.integer(record.almanacNumber, 6);
    field.integer(record.frequencyNumber, 5, 1, -7);
    field.flag(record.flags, glonassephemeris::kAlmanacHealthy);
    field.flag(record.flags, glonassephemeris::kAlmanacHealthAvailable);
    field.flag(record.flags, glonassephemeris::kP1High);
    field.flag(record.flags, glonassephemeris::kP1Low);
    // The time of day is sent as hours, minutes and half minutes, which together make up the one
    // member tk.
    field.digit(record.tk, 5, 3600, 24);
    field.digit(record.tk, 6, 60, 60);
    field.digit(record.tk, 1, 30, 2);
    field.flag(record.flags, glonassephemeris::kUnhealthy);
    field.flag(record.flags, glonassephemeris::kP2);
    field.integer(record.tb, 7, 900);
    glonassAxisFields(field, record.xPos, record.xVel, record.xAcc);
    glonassAxisFields(field, record.yPos, record.yVel, record.yAcc);
    glonassAxisFields(field, record.zPos, record.zVel, record.zAcc);
    field.flag(record.flags, glonassephemeris::kP3);
    field.signMagnitude(record.gamma, 11, unit(-40));
    field.constant(2 + 1); // P, ln
    field.signMagnitude(record.tau, 22, unit(-30));
    field.constant(5); // delta tau
    field.integer(record.E, 5);
    field.constant(1 + 4 + 11 + 2); // P4, FT, NT, M
    field.constant(1 + 11 + 32);    // no additional data; NA, tau c
    // Nothing is kept from these last fields, but they bring the message to its 360 bits. Without
    // them a truncated message would pass as complete, and an encoded one would be too short.
    field.constant(5 + 22 + 1 + 7); // N4, tau GPS, ln, reserved
}

void galileoFields(auto& field, auto& record) {
    field.constant(12, kGalileoEphemerisMessage);
    field.integer(record.satellite, 6);
    field.integer(record.week, 12, 1, kGalileoFirstWeek);
    field.integer(record.IODnav, 10);
    field.integer(record.SISA, 8);
    field.real(record.kepler.IDOT, 14, angleUnit(-43));
    field.integer(record.TOC, 14, 60);
    field.real(record.kepler.af2, 6, unit(-59));
    field.real(record.kepler.af1, 21, unit(-46));
    field.real(record.kepler.af0, 31, unit(-34));
    orbitFields(field, record, 14, 60);
    field.real(record.BGD_E1E5a, 10, unit(-32));
    field.integer(record.E5aHS, 2);
    // The list ends at bit 489. What follows is left to the encoder, and the decoder accepts a
    // message whatever comes after.
    field.flag(record.flags, galileoephemeris::kE5aDataInvalid);
}

/// The full week of a time of ephemeris. Around the end of a week the field may hold the week of
/// transmission instead, so a neighbouring week wins if it puts that time close to the clock.
int fullWeek(int field, int toe, const ruxTime& clock) {
    constexpr double kCloseSec = 4 * 3600.0;
    // For a field of 252 and a clock in week 2300 this is (2300 - 252) / 1024 = 2 rollovers, hence
    // week 2300.
    const double rollovers = std::round(static_cast<double>(clock.gpsw() - field) / kWeekRollover);
    const int week = field + kWeekRollover * static_cast<int>(rollovers);
    for (const int neighbour : {week - 1, week + 1}) {
        // Half an hour before week 2301 begins, a time of ephemeris of 0 may come with week 2300.
        // Taken literally it would lie almost a week back, but in week 2301 it is 1800 s from the
        // clock, so 2301 wins. The two neighbours are two weeks apart, so at most one can be this
        // close.
        if (std::abs(ruxTime(neighbour, toe) - clock) <= kCloseSec) {
            return neighbour;
        }
    }
    return week;
}

} // namespace

std::optional<gpsephemeris> decodeGpsEphemeris(t_byteSpan message, const ruxTime& clock) {
    gpsephemeris record;
    t_fieldReader reader(message);
    gpsFields(reader, record);
    if (record.satellite >= kFirstSbasId) {
        record.satellite += kSbasPrnMinusId;
    }
    // Needs the TOE, so it has to come after the field list.
    record.GPSweek = fullWeek(record.GPSweek, record.TOE, clock);
    record.TOW = kUnknownTransmissionTime;
    return reader.complete() ? std::optional(record) : std::nullopt;
}

std::optional<glonassephemeris> decodeGlonassEphemeris(t_byteSpan message, const ruxTime& clock) {
    glonassephemeris record;
    t_fieldReader reader(message);
    glonassFields(reader, record);
    record.flags |= glonassephemeris::kFromRtcm;
    // No week is read from the message, so the clock supplies both the week and the second,
    // without its fraction.
    record.GPSweek = clock.gpsw();
    record.GPStow = static_cast<int>(clock.gpssec());
    return reader.complete() ? std::optional(record) : std::nullopt;
}

std::optional<galileoephemeris> decodeGalileoEphemeris(t_byteSpan message, const ruxTime& clock) {
    galileoephemeris record;
    t_fieldReader reader(message);
    galileoFields(reader, record);
    // The list has already added 1024 to the week, so it counts from the GPS epoch, as the clock's
    // week does.
    record.week = fullWeek(record.week, record.TOE, clock);
    return reader.complete() ? std::optional(record) : std::nullopt;
}

std::string encodeEphemeris(const gpsephemeris& record) {
    // The satellite is renumbered in a copy, as the caller's record is const. The full week needs
    // no such step, since its low 10 bits are what the field holds.
    gpsephemeris sent = record;
    if (sent.satellite >= kFirstSbasId + kSbasPrnMinusId) {
        sent.satellite -= kSbasPrnMinusId;
    }
    t_fieldWriter writer;
    gpsFields(writer, sent);
    return writer.frame();
}

std::string encodeEphemeris(const glonassephemeris& record) {
    t_fieldWriter writer;
    // The week, the second and the kFromRtcm flag that the decoder sets are not in the list and so
    // are not sent.
    glonassFields(writer, record);
    return writer.frame();
}

std::string encodeEphemeris(const galileoephemeris& record) {
    t_fieldWriter writer;
    galileoFields(writer, record);
    // The standard ends with 7 reserved bits. Our peers are used to a transmission time there.
    writer.constant(20, kUnknownTransmissionTime);
    // Fills up the last byte: 489 bits of fields, 20 of time and these 3 make 512, or 64 bytes.
    writer.constant(3);
    return writer.frame();
}
