/*
 * Reads the position and the descriptor of the reference station's antenna by walking through the
 * fields in their fixed order. The position is checked for length after reading, the descriptor
 * before its text is cut out.
 */
#include "decoders/rtcm3station.h"

namespace {

constexpr int kPositionWithHeight = 1006;
constexpr double kCoordinateUnit = 0.0001; // [m]

// 38 signed bits of 0.1 mm reach about 13744 km to either side, more than a 32-bit integer could
// hold.
double readCoordinate(t_bitReader& bits) {
    return static_cast<double>(bits.readSigned(38)) * kCoordinateUnit;
}

} // namespace

std::optional<t_antInfo> readAntennaPosition(t_byteSpan message) {
    t_bitReader bits(message);
    t_antInfo antenna;
    antenna.msgNumber = bits.readInt(12);
    bits.skip(22); // station, realisation year, system indicators
    antenna.X = readCoordinate(bits);
    bits.skip(2); // oscillator indicator
    antenna.Y = readCoordinate(bits);
    bits.skip(2); // quarter cycle indicator
    antenna.Z = readCoordinate(bits);
    // Message 1005 ends after Z; reading a height from it would overrun.
    if (antenna.msgNumber == kPositionWithHeight) {
        antenna.height = bits.readInt(16) * kCoordinateUnit;
        antenna.heightValid = true;
    }
    if (bits.overrun()) {
        return std::nullopt;
    }
    return antenna;
}

std::optional<std::string> readAntennaDescriptor(t_byteSpan message) {
    t_bitReader bits(message);
    bits.skip(24); // message number, station
    const auto length = static_cast<std::size_t>(bits.readInt(8));
    const std::size_t first = bits.position() / 8;
    // The text starts at byte 4, so a length of 20 needs 24 bytes. The test must come before
    // subspan, which does not check its range.
    if (first + length > message.size()) {
        return std::nullopt;
    }
    // Some receivers pad the text with zero bytes.
    const std::string_view text = asText(message.subspan(first, length));
    // Without a zero byte, find gives npos and the whole text is kept.
    return std::string(text.substr(0, text.find('\0')));
}
