#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

using t_byteSpan = std::span<const std::uint8_t>;

inline t_byteSpan asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(t_byteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The widest field that the bit reader and writer take in one call.
constexpr int kMaxFieldBits = 57;

/// Reads fields from a byte string, most significant bit first.
///
/// Reading past the end gives zeros and sets overrun(), so a decoder checks once for each message.
class t_bitReader {
public:
    explicit t_bitReader(t_byteSpan bytes) : _bytes(bytes) {}

    std::uint64_t readUnsigned(int width) {
        const std::size_t first = _position / 8;
        const std::size_t offset = _position % 8;
        _position += width;
        if (width == 0 || overrun()) {
            return 0;
        }
        return (wordAt(first) << offset) >> (64 - width);
    }

    /// Two's complement.
    std::int64_t readSigned(int width) {
        const std::uint64_t sign = std::uint64_t{1} << (width - 1);
        return static_cast<std::int64_t>((readUnsigned(width) ^ sign) - sign);
    }

    /// A sign bit followed by the magnitude.
    std::int64_t readSignMagnitude(int width) {
        const bool negative = readFlag();
        const auto magnitude = static_cast<std::int64_t>(readUnsigned(width - 1));
        return negative ? -magnitude : magnitude;
    }

    /// An unsigned field of at most 31 bits.
    int readInt(int width) { return static_cast<int>(readUnsigned(width)); }
    bool readFlag() { return readUnsigned(1) != 0; }
    void skip(std::size_t width) { _position += width; }

    std::size_t position() const { return _position; }
    std::size_t bitsLeft() const { return overrun() ? 0 : _bytes.size() * 8 - _position; }
    bool overrun() const { return _position > _bytes.size() * 8; }

private:
    std::uint64_t wordAt(std::size_t first) const {
        std::uint8_t padded[8] = {};
        const std::uint8_t* b = _bytes.data() + first;
        if (first + sizeof padded > _bytes.size()) {
            std::memcpy(padded, b, _bytes.size() - first);
            b = padded;
        }
        // Compilers turn this into one load and a byte swap.
        using t_word = std::uint64_t;
        return t_word{b[0]} << 56 | t_word{b[1]} << 48 | t_word{b[2]} << 40 | t_word{b[3]} << 32 |
               t_word{b[4]} << 24 | t_word{b[5]} << 16 | t_word{b[6]} << 8 | t_word{b[7]};
    }

    t_byteSpan _bytes;
    std::size_t _position = 0;
};

/// Writes fields most significant bit first. Only the low `width` bits of a value are written;
/// ask fitsSigned() or fitsUnsigned() first where wrapping would do harm.
class t_bitWriter {
public:
    void writeUnsigned(std::uint64_t value, int width);
    void writeSigned(std::int64_t value, int width);
    void writeSignMagnitude(std::int64_t value, int width);
    void writeFlag(bool flag) { writeUnsigned(flag ? 1 : 0, 1); }

    std::size_t position() const { return _position; }
    /// What was written, with the last byte padded by zeros.
    const std::vector<std::uint8_t>& bytes() const { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
    std::size_t _position = 0;
};

/// Whether a whole number of units can be held by a field. False for a number that is not finite.
bool fitsUnsigned(double units, int width);
bool fitsSigned(double units, int width);
