/*
 * Wraps messages into RTCM 3 frames and finds such frames in a byte stream. The framer keeps
 * unread bytes in a buffer: append() drops what was consumed and adds a block, and next() moves
 * from preamble to preamble until a frame has a matching checksum. Both directions share the
 * table-driven CRC24.
 */
#include "decoders/rtcm3frame.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::uint32_t kCrcPolynomial = 0x1864CFB;
constexpr std::uint32_t kCrcMask = 0xFFFFFF;

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table = {};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
        std::uint32_t crc = byte << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            // The polynomial has bit 24 set as well, so the XOR also clears the bit that was
            // shifted out.
            crc ^= crc > kCrcMask ? kCrcPolynomial : 0;
        }
        table[byte] = crc;
    }
    return table;
}();

} // namespace

std::uint32_t CRC24(t_byteSpan bytes) {
    std::uint32_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        // The CRC stays within 24 bits, so its top byte combined with the next byte is an index
        // below 256.
        crc = ((crc << 8) & kCrcMask) ^ kCrcTable[(crc >> 16) ^ byte];
    }
    return crc;
}

std::string makeRtcm3Frame(t_byteSpan message) {
    // A length of at most 1023 leaves no more than 3 in the second byte, so its six reserved bits
    // are zero.
    std::string frame = {static_cast<char>(kRtcm3Preamble), static_cast<char>(message.size() >> 8),
                         static_cast<char>(message.size())};
    frame += asText(message);
    const std::uint32_t crc = CRC24(asBytes(frame));
    frame += {static_cast<char>(crc >> 16), static_cast<char>(crc >> 8), static_cast<char>(crc)};
    return frame;
}

void t_rtcm3Framer::append(t_byteSpan block) {
    // Moves the buffer's contents, which is why spans returned by next() end their life here.
    _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_consumed));
    _consumed = 0;
    _buffer.insert(_buffer.end(), block.begin(), block.end());
}

std::optional<t_byteSpan> t_rtcm3Framer::next() {
    // Where the frame of an unwanted message has begun to arrive, or noise that looks like one. It
    // holds up only what it may contain: a whole frame behind it shows that it was noise.
    constexpr std::size_t kNothingHeld = std::numeric_limits<std::size_t>::max();
    std::size_t held = kNothingHeld;
    for (;;) {
        const t_byteSpan unread = t_byteSpan(_buffer).subspan(_consumed);
        const t_byteSpan rest(std::ranges::find(unread, kRtcm3Preamble), unread.end());
        // Without a preamble the rest is empty, and all that was unread counts as consumed.
        _consumed = _buffer.size() - rest.size();
        if (rest.size() < kRtcm3HeaderBytes + kRtcm3CrcBytes) {
            break;
        }
        const std::size_t length = (rest[1] << 8 | rest[2]) & kRtcm3MaxMessageBytes;
        const std::size_t frameSize = kRtcm3HeaderBytes + length + kRtcm3CrcBytes;
        if (rest.size() < frameSize) {
            // A wanted message, or any message without a filter, is worth waiting for, so the
            // search stops at its preamble until more bytes arrive.
            if (!_wanted || _wanted(rtcm3MessageNumber(rest.subspan(kRtcm3HeaderBytes)))) {
                break;
            }
            if (held == kNothingHeld) {
                held = _consumed;
            }
            ++_consumed;
            continue;
        }
        // The checksum of a frame with its own checksum behind it is zero.
        if (CRC24(rest.first(frameSize)) != 0) {
            // Steps over the preamble only, as a real frame may begin inside what looked like this
            // one.
            ++_consumed;
            continue;
        }
        _consumed += frameSize;
        held = kNothingHeld;
        const t_byteSpan message = rest.subspan(kRtcm3HeaderBytes, length);
        if (!_wanted || _wanted(rtcm3MessageNumber(message))) {
            return message;
        }
    }
    if (held != kNothingHeld) {
        // No whole frame was found behind the held one, so the next call starts there again and
        // can skip it as a unit.
        _consumed = held;
    }
    return std::nullopt;
}
