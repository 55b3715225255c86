/*
 * Splits an RTK packet into its band, its time and the entries of its satellites. The 40 bits that
 * depend on the message type are handed on undecoded, as a reader for the caller. The time comes
 * out as seconds of an hour, which resolveEpoch turns into a full instant with the help of a
 * reference clock.
 */
#include "decoders/rtcm2rtk.h"

#include <cmath>

namespace rtcm2 {

namespace {

constexpr double kZCountUnit = 0.6; // [s]
constexpr double kSecondsPerHour = 3600.0;
constexpr int kSatelliteSentAsZero = 32;
constexpr std::size_t kRestBytes = 5;

} // namespace

std::optional<t_rtkMessage> readRtkMessage(const RTCM2packet& packet) {
    t_bitReader bits(packet.data);
    t_rtkMessage message;
    message.band = bits.readInt(1);
    const bool otherFrequency = bits.readFlag();
    // A data word has 24 bits: one word for the header and two for each satellite. An even count
    // would thus end in half a satellite.
    if (otherFrequency || packet.nDataWords() < 3 || packet.nDataWords() % 2 == 0) {
        return std::nullopt;
    }
    bits.skip(2); // smoothing interval
    message.secondsOfHour = packet.modZCount * kZCountUnit + bits.readInt(20) * 1e-6;

    while (bits.bitsLeft() > 0) {
        const bool moreMessages = bits.readFlag();
        const bool pCode = bits.readFlag();
        const char system = bits.readFlag() ? 'R' : 'G';
        const int id = bits.readInt(5);
        const t_bitReader rest(t_byteSpan(packet.data).subspan(bits.position() / 8, kRestBytes));
        bits.skip(8 * kRestBytes);
        message.satellites.push_back(
            {{system, id == 0 ? kSatelliteSentAsZero : id}, moreMessages, pCode, rest});
    }
    return message;
}

ruxTime resolveEpoch(double secondsOfHour, const ruxTime& reference) {
    // With the reference at 7190 s of the day and 5 s of the hour, this gives floor(2.496) = 2
    // hours, so 7205 s and not 3605 s.
    const double hours = std::floor((reference.daysec() - secondsOfHour) / kSecondsPerHour + 0.5);
    return ruxTime().setmjd(hours * kSecondsPerHour + secondsOfHour, reference.mjd());
}

} // namespace rtcm2
