#pragma once

// The RTCM 3 transport layer (RTCM 10403.3, section 4): the preamble 0xD3, six reserved bits, a
// 10-bit length, the message and a CRC-24Q.

#include "support/bits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr std::uint8_t kRtcm3Preamble = 0xD3;
constexpr std::size_t kRtcm3HeaderBytes = 3;
constexpr std::size_t kRtcm3CrcBytes = 3;
constexpr std::size_t kRtcm3MaxMessageBytes = 1023;

std::uint32_t CRC24(t_byteSpan bytes);

/// The frame around a message of at most kRtcm3MaxMessageBytes.
std::string makeRtcm3Frame(t_byteSpan message);

/// The message number (DF002), or 0 for a message too short to have one.
inline int rtcm3MessageNumber(t_byteSpan message) {
    return t_bitReader(message).readInt(12);
}

/// Finds the frames in a stream that arrives in blocks of any size, and skips all else.
class t_rtcm3Framer {
public:
    using t_filter = bool (*)(int messageNumber);

    /// With a filter, the frames of other messages are skipped whole.
    explicit t_rtcm3Framer(t_filter wanted = nullptr) : _wanted(wanted) {}

    /// Call next() until it gives nothing before appending more.
    void append(t_byteSpan block);
    /// The message of the next frame with a good checksum, valid until the next append().
    std::optional<t_byteSpan> next();

private:
    t_filter _wanted;
    std::vector<std::uint8_t> _buffer;
    std::size_t _consumed = 0;
};
