#pragma once

// The RTCM 2 transport layer (RTCM 10402.3, chapters 4 and 5): 30-bit words with the parity of the
// GPS navigation message, sent six bits to a byte.

#include "support/bits.h"

#include <optional>
#include <vector>

namespace rtcm2 {

constexpr int kDataBitsPerWord = 24;

/// One frame, without its parity.
struct RTCM2packet {
    int msgType = 0;
    int modZCount = 0;              ///< time within the hour [0.6 s]
    std::vector<std::uint8_t> data; ///< of the data words, three bytes each

    int nDataWords() const { return static_cast<int>(data.size()) * 8 / kDataBitsPerWord; }
};

/// The six parity bits of a word. `word` has the last two bits of the word before in bits 31 and
/// 30, and its own data, not inverted, in bits 29 to 6.
std::uint32_t parityOf(std::uint32_t word);

/// Finds the frames in a stream that arrives in blocks of any size, and skips all else.
class t_framer {
public:
    /// Call getPacket() until it gives nothing before appending more.
    void append(t_byteSpan block);
    /// The next frame in which every word has good parity.
    std::optional<RTCM2packet> getPacket();

private:
    /// Whether the buffer holds so many words from _start on.
    bool holdsWords(int count) const;
    /// The data bits of a word, counted from _start; none when its parity fails.
    std::optional<std::uint32_t> dataOfWord(int index) const;
    bool readData(int numWords, RTCM2packet& packet) const;

    /// Six bits each. A word's parity depends on the bits before it, so one is kept before _start.
    std::vector<std::uint8_t> _groups = {0};
    std::size_t _start = 1;
};

} // namespace rtcm2
