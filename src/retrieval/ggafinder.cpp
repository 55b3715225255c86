/*
 * Gathers characters from a "$" on in _sentence, which lasts between calls, so that a sentence may
 * be spread over several blocks. As soon as a checksum ends it, it is tested and then dropped,
 * valid or not.
 */
#include "retrieval/ggafinder.h"

#include "app/ruxutils.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

namespace {

/// NMEA 0183 allows 82 characters, which receivers with many decimals exceed.
constexpr std::size_t kMaxSentenceLength = 256;
constexpr std::size_t kChecksumLength = 3; // "*4F"

bool endsWithChecksum(std::string_view sentence) {
    return sentence.size() > kChecksumLength && sentence[sentence.size() - kChecksumLength] == '*';
}

bool isValidGga(std::string_view sentence) {
    // The body lies between "$" and "*"; endsWithChecksum() must have held before, or the lengths
    // would underflow.
    const std::string_view body = sentence.substr(1, sentence.size() - 1 - kChecksumLength);
    const QByteArray checksum = toByteArray(sentence.substr(1 + body.size())).toUpper();
    return columns(body, 2).starts_with("GGA,") &&
           asText(checksum) == formatText("*%02X", nmeaChecksum(body));
}

} // namespace

std::optional<std::string> t_ggaFinder::feed(std::string_view block) {
    std::optional<std::string> found;
    for (const char c : block) {
        if (c == '$') {
            // A "$" starts anew at any time. A line end, another unprintable byte or a 257th
            // character drops what was begun.
            _sentence = c;
        } else if (c < ' ' || c > '~' || _sentence.size() == kMaxSentenceLength) {
            _sentence.clear();
        } else if (!_sentence.empty()) {
            _sentence += c;
        }
        if (endsWithChecksum(_sentence)) {
            if (isValidGga(_sentence)) {
                found = _sentence;
            }
            _sentence.clear();
        }
    }
    return found;
}
