#include "support/bits.h"

#include <algorithm>
#include <cmath>

void t_bitWriter::writeUnsigned(std::uint64_t value, int width) {
    while (width > 0) {
        const int used = static_cast<int>(_position % 8);
        if (used == 0) {
            _bytes.push_back(0);
        }
        const int count = std::min(width, 8 - used);
        const std::uint64_t bits = (value >> (width - count)) & ((1U << count) - 1);
        _bytes.back() |= static_cast<std::uint8_t>(bits << (8 - used - count));
        _position += count;
        width -= count;
    }
}

void t_bitWriter::writeSigned(std::int64_t value, int width) {
    writeUnsigned(static_cast<std::uint64_t>(value), width);
}

void t_bitWriter::writeSignMagnitude(std::int64_t value, int width) {
    const auto bits = static_cast<std::uint64_t>(value);
    writeFlag(value < 0);
    writeUnsigned(value < 0 ? 0 - bits : bits, width - 1);
}

bool fitsUnsigned(double units, int width) {
    return units >= 0.0 && units < std::ldexp(1.0, width);
}

bool fitsSigned(double units, int width) {
    const double limit = std::ldexp(1.0, width - 1);
    return units >= -limit && units < limit;
}
