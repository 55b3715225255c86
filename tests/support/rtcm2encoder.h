#pragma once

#include "decoders/rtcm2frame.h"

#include <string>

/// Gives RTCM 2 words their parity, which is chained: send them in the order of their making.
class t_rtcm2Encoder {
public:
    /// The five bytes for 24 bits of data.
    std::string word(std::uint32_t data) {
        const std::uint32_t parity = rtcm2::parityOf(_lastWord << 30 | data << 6);
        _lastWord = ((_lastWord & 1) != 0 ? data ^ 0xFFFFFF : data) << 6 | parity;
        std::string bytes(5, 0x40);
        for (int bit = 0; bit < 30; ++bit) {
            bytes[bit / 6] |= static_cast<char>((_lastWord >> (29 - bit) & 1) << bit % 6);
        }
        return bytes;
    }

private:
    std::uint32_t _lastWord = 0;
};
