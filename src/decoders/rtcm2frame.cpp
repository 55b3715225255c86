/*
 * Turns a byte stream into frames with checked parity. append() reduces each data byte to a group
 * of six bits, and getPacket() tries one group after another as the start of a frame until the
 * preamble and the parity of every word agree. Between calls _start marks the first group not yet
 * dealt with, so a frame may be spread over several blocks.
 */
#include "decoders/rtcm2frame.h"

#include <array>
#include <bit>

namespace rtcm2 {

namespace {

constexpr int kBitsPerGroup = 6;
constexpr std::size_t kGroupsPerWord = 5;
constexpr int kHeaderWords = 2;
constexpr std::uint32_t kPreamble = 0x66;

/// Set in every byte that carries data, and clear in the line ends that some receivers add.
constexpr std::uint8_t kDataByteMark = 0x40;
constexpr std::uint32_t kLastBitOfWordBefore = 1U << 30;
constexpr std::uint32_t kDataMask = 0x3FFFFFC0;
constexpr std::uint32_t kParityMask = 0x3F;

/// The bits that enter D25 to D30 (IS-GPS-200, table 20-XIV).
constexpr std::array<std::uint32_t, 6> kParityTerms = {0xBB1F3480, 0x5D8F9A40, 0xAEC7CD00,
                                                       0x5763E680, 0x6BB1F340, 0x8B7A89C0};

/// A byte's six bits are sent least significant first.
std::uint8_t groupOf(std::uint8_t byte) {
    // In 0x41 only bit 0 of the six is set; it was sent first, so the result is 0x20.
    int group = 0;
    for (int bit = 0; bit < kBitsPerGroup; ++bit) {
        group = group << 1 | (byte >> bit & 1);
    }
    return static_cast<std::uint8_t>(group);
}

} // namespace

std::uint32_t parityOf(std::uint32_t word) {
    std::uint32_t parity = 0;
    for (const std::uint32_t terms : kParityTerms) {
        // The term for D25 comes first and ends up in bit 5, that for D30 in bit 0, as in the word
        // itself.
        parity = parity << 1 | (std::popcount(word & terms) & 1U);
    }
    return parity;
}

void t_framer::append(t_byteSpan block) {
    // Keeps the group just before _start, whose last two bits the next word's parity needs.
    _groups.erase(_groups.begin(), _groups.begin() + static_cast<std::ptrdiff_t>(_start - 1));
    _start = 1;
    for (const std::uint8_t byte : block) {
        if ((byte & kDataByteMark) != 0) {
            _groups.push_back(groupOf(byte));
        }
    }
}

std::optional<RTCM2packet> t_framer::getPacket() {
    for (; holdsWords(kHeaderWords); ++_start) {
        const std::optional<std::uint32_t> first = dataOfWord(0);
        if (!first || *first >> 16 != kPreamble) {
            continue;
        }
        const std::optional<std::uint32_t> second = dataOfWord(1);
        if (!second) {
            continue;
        }
        // The preamble, 6 bits of type and 10 of station; then 13 bits of Z-count, 3 of sequence
        // number, 5 of length and 3 of health.
        RTCM2packet packet;
        packet.msgType = static_cast<int>(*first >> 10 & 0x3F);
        packet.modZCount = static_cast<int>(*second >> 11);
        const auto numDataWords = static_cast<int>(*second >> 3 & 0x1F);
        if (!holdsWords(kHeaderWords + numDataWords)) {
            // _start stays on the header, so the next call tries it again with more data.
            break;
        }
        // A bad word moves the search on by one group only, since the header may have been a
        // chance match.
        if (readData(numDataWords, packet)) {
            _start += kGroupsPerWord * (kHeaderWords + numDataWords);
            return packet;
        }
    }
    return std::nullopt;
}

bool t_framer::holdsWords(int count) const {
    return _start + kGroupsPerWord * count <= _groups.size();
}

std::optional<std::uint32_t> t_framer::dataOfWord(int index) const {
    std::uint32_t word = 0;
    for (const std::uint8_t group :
         std::span(_groups).subspan(_start + kGroupsPerWord * index - 1, kGroupsPerWord + 1)) {
        // Six groups make 36 bits, of which the top four fall off; bits 31 and 30 then hold the
        // end of the word before.
        word = word << kBitsPerGroup | group;
    }
    if ((word & kLastBitOfWordBefore) != 0) {
        // The sender inverts the data after a word that ended in 1, but the parity is defined over
        // the data before that.
        word ^= kDataMask;
    }
    if (parityOf(word) != (word & kParityMask)) {
        return std::nullopt;
    }
    return (word & kDataMask) >> kBitsPerGroup;
}

bool t_framer::readData(int numWords, RTCM2packet& packet) const {
    for (int i = 0; i < numWords; ++i) {
        const std::optional<std::uint32_t> data = dataOfWord(kHeaderWords + i);
        if (!data) {
            return false;
        }
        for (const int shift : {16, 8, 0}) {
            packet.data.push_back(static_cast<std::uint8_t>(*data >> shift));
        }
    }
    return true;
}

} // namespace rtcm2
