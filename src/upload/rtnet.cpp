/*
 * Reads the text line by line into _epoch, the one epoch that is open. A line with an epoch mark
 * opens it, satellite lines fill it, and the end mark moves it to the result of read(). As _epoch
 * and the line splitter keep their state between calls, an epoch may be spread over several
 * blocks.
 */
#include "upload/rtnet.h"

#include "support/numbertext.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::string_view kEndOfEpoch = "EOE";
constexpr double kMetresPerKm = 1e3;
constexpr double kSecondsPerMicrosecond = 1e-6;

/// The "*" that begins an epoch. After a broken connection it may stand behind the remains of
/// another line. A run of stars is no mark, but a number that was too large for its field.
std::size_t findEpochMark(std::string_view line) {
    // In the remains "PG05 123*  2024 1 1 ..." the last star is the mark, and the text before it
    // is ignored. In "*****" the last star follows another, so there is none.
    const std::size_t star = line.rfind('*');
    const bool endsRun = star != std::string_view::npos && line.substr(0, star).ends_with('*');
    return endsRun ? std::string_view::npos : star;
}

/// From the words behind the "*".
std::optional<t_rtnetEpoch> readEpochLine(std::span<const std::string_view> words) {
    if (words.size() < 6) {
        return std::nullopt;
    }
    // A word that is no number becomes -1, which the checks of date and time below reject.
    const auto field = [words](std::size_t i) { return parseInt(words[i]).value_or(-1); };
    const QDate date(field(0), field(1), field(2));
    const double second = parseDouble(words[5]).value_or(-1.0);
    // An engine that rounds its seconds may print 60.
    if (!date.isValid() || !QTime::isValid(field(3), field(4), 0) || second < 0.0 ||
        second > 60.0) {
        return std::nullopt;
    }
    const ruxTime time =
        ruxTime().set(date.year(), date.month(), date.day(), field(3), field(4), second);
    return time.valid() ? std::optional(t_rtnetEpoch{time, {}}) : std::nullopt;
}

std::optional<t_rtnetSatellite> readSatelliteLine(std::span<const std::string_view> words) {
    if (words.empty()) {
        return std::nullopt;
    }
    // Both "PG05" and "G05" are accepted.
    const auto prn = t_prn::fromString(words[0].substr(words[0].starts_with('P') ? 1 : 0));
    const auto values = parseDoubles<14>(words.subspan(1));
    if (!prn || (prn->system != 'G' && prn->system != 'R') || !values) {
        return std::nullopt;
    }
    const auto& [x, y, z, clock, relativity, dX, dY, dZ, p1c1, p1p2, dT, x2, y2, z2] = *values;
    // The two positions must be apart in time, or no velocity can be derived from them.
    if (dT == 0.0) {
        return std::nullopt;
    }
    return t_rtnetSatellite{.prn = *prn,
                            .position = Vector3(x, y, z) * kMetresPerKm,
                            .clock = clock * kSecondsPerMicrosecond,
                            .relativity = relativity * kSecondsPerMicrosecond,
                            .antennaOffset = {dX, dY, dZ},
                            .biasP1C1 = p1c1,
                            .biasP1P2 = p1p2,
                            .dT = dT,
                            .laterPosition = Vector3(x2, y2, z2) * kMetresPerKm};
}

} // namespace

t_rtnetReader::t_rtnetReader() : _lines(kMaxLineBytes) {}

std::vector<t_rtnetEpoch> t_rtnetReader::read(std::string_view block) {
    std::vector<t_rtnetEpoch> epochs;
    while (const auto line = _lines.next(block)) {
        if (!_lines.wasCut()) {
            readLine(*line, epochs);
        }
    }
    // The line feed behind an epoch's end may come only with the next epoch.
    if (trimmed(_lines.rest()) == kEndOfEpoch) {
        _lines.takeRest();
        readLine(kEndOfEpoch, epochs);
    }
    return epochs;
}

void t_rtnetReader::readLine(std::string_view line, std::vector<t_rtnetEpoch>& epochs) {
    if (trimmed(line).starts_with(kEndOfEpoch)) {
        if (_epoch && !_epoch->satellites.empty()) {
            epochs.push_back(std::move(*_epoch));
        }
        // There is no return here: if the line feed was lost, the same line may go on with the
        // mark of the next epoch.
        _epoch.reset();
    }
    if (const std::size_t star = findEpochMark(line); star != std::string_view::npos) {
        // This also discards an open epoch that never got its end mark. If the date is invalid,
        // _epoch becomes empty, and the satellite lines that follow are ignored.
        _epoch = readEpochLine(splitWords(line.substr(star + 1)));
    } else if (const auto sat = readSatelliteLine(splitWords(line)); sat && _epoch) {
        // When a satellite comes twice, the later line replaces the earlier one.
        std::erase_if(_epoch->satellites, [&](const auto& held) { return held.prn == sat->prn; });
        _epoch->satellites.push_back(*sat);
    }
}
