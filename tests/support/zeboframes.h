/*
 * Builds binary frames for decoder tests by copying values to fixed offsets of a byte string.
 * Bytes that no test sets stay '?', and both frame builders end by adding the checksum.
 */
#pragma once

#include "decoders/zeboparser.h"

#include <cstring>
#include <string>

template <typename Value>
void putImage(std::string& image, std::size_t offset, Value value) {
    std::memcpy(&image.at(offset), &value, sizeof value);
}

/// Adds the checksum and the unused byte behind it.
inline std::string finishedZeboFrame(std::string frame) {
    const std::size_t size = frame.size();
    const std::uint32_t crc = cal_crc(asBytes(frame));
    // Four bytes hold the place for the checksum, which the next line writes over them; the '!'
    // stays as the unused byte. The checksum is taken before this, so it covers the frame alone.
    frame += "crc.!";
    putImage(frame, size, crc);
    return frame;
}

inline std::string zeboEpochFrame(int count, const std::string& records) {
    std::string header(22, '?');
    putImage(header, 0, std::uint16_t{0x0002});
    putImage(header, 14, count);
    return finishedZeboFrame(header + records);
}

inline std::string zeboEphemerisFrame(const gpsephemeris& record) {
    std::string frame(198, '?');
    putImage(frame, 0, std::uint16_t{0x0102});
    putImage(frame, 6, record);
    return finishedZeboFrame(frame);
}
