/*
 * Splits the incoming stream into lines, converts each complete one with the ephemeris store while
 * holding its mutex, and prints the result after releasing it.
 */
#include "corrections/kolmDecoder.h"

#include "corrections/kolmline.h"
#include "support/numbertext.h"

namespace {

constexpr std::size_t kMaxLineBytes = 1024;

} // namespace

kolmDecoder::kolmDecoder(const QString& staID)
    : _ephemerides(true), _lines(kMaxLineBytes), _output(staID) {}

int kolmDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    int result = kNothingDecoded;
    while (const auto line = _lines.next(block)) {
        const std::vector<std::string_view> words = splitWords(*line);
        // A cut line is dropped even if it has the right number of words, as its last number may
        // be incomplete.
        if (words.size() != kKolmWords || _lines.wasCut()) {
            continue;
        }
        // Set before the conversion, so a line without a matching ephemeris counts too.
        result = kDecoded;

        std::unique_lock lock(_ephemerides.mutex());
        const auto epoch =
            convertKolmLine(std::span(words).first<kKolmWords>(), _ephemerides.ephStore());
        lock.unlock(); // in a replay, passing the line on runs code that takes other locks
        if (epoch) {
            _output.printLines(*epoch);
        }
    }
    return result;
}
