/*
 * Turns four kinds of station message into coordinates in metres, an antenna name or an antenna
 * record. The readers are independent of one another and keep no state. Where the layout is fixed
 * they compare the number of data words first; the antenna name has a variable length, so there
 * the bit reader is asked afterwards whether it ran past the end.
 */
#include "decoders/rtcm2station.h"

namespace rtcm2 {

namespace {

// Three fields of 32 bits are 96 bits, or four words of 24.
constexpr int kStationPositionWords = 4;
constexpr int kReferencePointWords = 6;
constexpr double kPositionUnit = 0.01;         // [m]
constexpr double kOffsetUnit = 0.01 / 256;     // [m]
constexpr double kReferencePointUnit = 0.0001; // [m]

/// Three signed fields, with `gap` other bits between them.
Vector3 readVector(t_bitReader& bits, int width, double unit, int gap = 0) {
    Vector3 vector;
    for (int axis = 0; axis < 3; ++axis) {
        // The gap lies between the axes only, so nothing is skipped before the first.
        bits.skip(axis > 0 ? gap : 0);
        vector[axis] = static_cast<double>(bits.readSigned(width)) * unit;
    }
    return vector;
}

} // namespace

std::optional<Vector3> readStationPosition(const RTCM2packet& packet) {
    if (packet.nDataWords() != kStationPositionWords) {
        return std::nullopt;
    }
    t_bitReader bits(packet.data);
    return readVector(bits, 32, kPositionUnit);
}

std::optional<Vector3> readPositionOffset(const RTCM2packet& packet) {
    if (packet.nDataWords() == 0) {
        return std::nullopt;
    }
    t_bitReader bits(packet.data);
    return readVector(bits, 8, kOffsetUnit);
}

std::optional<std::string> readAntennaType(const RTCM2packet& packet) {
    t_bitReader bits(packet.data);
    bits.skip(2);
    const bool hasSerialNumber = bits.readFlag();
    // Five bits limit the name to 31 characters, whatever the packet holds.
    std::string descriptor(bits.readUnsigned(5), ' ');
    for (char& character : descriptor) {
        character = static_cast<char>(bits.readUnsigned(8));
    }
    if (hasSerialNumber) {
        bits.skip(11); // set-up id
        bits.skip(8 * bits.readUnsigned(5));
    }
    // Characters read past the end have no meaning, so the whole name is dropped.
    if (bits.overrun()) {
        return std::nullopt;
    }
    return descriptor;
}

std::optional<t_antInfo> readReferencePoint(const RTCM2packet& packet) {
    if (packet.nDataWords() != kReferencePointWords) {
        return std::nullopt;
    }
    t_bitReader bits(packet.data);
    // The two bits in the gap belong to other fields; without skipping them Y and Z would be
    // shifted.
    const Vector3 xyz = readVector(bits, 38, kReferencePointUnit, 2);
    t_antInfo antenna = {.X = xyz.x(), .Y = xyz.y(), .Z = xyz.z(), .msgNumber = packet.msgType};
    bits.skip(1); // GPS or GLONASS
    antenna.heightValid = bits.readFlag();
    if (antenna.heightValid) {
        antenna.height = bits.readInt(18) * kReferencePointUnit;
    }
    return antenna;
}

} // namespace rtcm2
