#pragma once

#include "corrections/clock_orbit_rtcm.h"
#include "decoders/rtcm3frame.h"

/// The frame of an orbit, clock or accuracy message with satellite 5, every value of it set.
inline std::string ssrFrame(int number, int epochTime, bool moreMessagesFollow = false) {
    const ClockOrbit::t_satellite sat = {5,    77,    0.026, 0.25,   1.0,    -2.0,  3.0,
                                         1e-3, -2e-3, 4e-3,  -0.125, 0.0005, 0.0001};
    return MakeClockOrbit({{.messageType = t_ssrType::fromNumber(number).value(),
                            .epochTime = epochTime,
                            .updateInterval = 2,
                            .moreMessagesFollow = moreMessagesFollow},
                           {sat}});
}

/// A frame of message 1019 whose last bytes read as the start of a 1060 frame of 1023 bytes.
inline std::string ephemerisFrameWithSsrStartInside() {
    constexpr int kMessageBits = 488;
    constexpr int kTailBits = 40;
    t_bitWriter bits;
    bits.writeUnsigned(1019, 12);
    while (bits.position() < kMessageBits - kTailBits) {
        bits.writeFlag(false);
    }
    bits.writeUnsigned(0xD303FF4240, kTailBits);
    return makeRtcm3Frame(bits.bytes());
}

/// The SSR messages among the frames of a stream.
inline std::vector<t_ssrMessage> ssrMessagesOf(std::string_view stream) {
    t_rtcm3Framer framer;
    framer.append(asBytes(stream));
    std::vector<t_ssrMessage> messages;
    while (const auto bytes = framer.next()) {
        if (auto message = GetClockOrbitBias(*bytes)) {
            messages.push_back(std::move(*message));
        }
    }
    return messages;
}

/// The message numbers of all frames of a stream.
inline std::vector<int> messageNumbersOf(std::string_view stream) {
    t_rtcm3Framer framer;
    framer.append(asBytes(stream));
    std::vector<int> numbers;
    while (const auto bytes = framer.next()) {
        numbers.push_back(rtcm3MessageNumber(*bytes));
    }
    return numbers;
}
