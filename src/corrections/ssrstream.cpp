#include "corrections/ssrstream.h"

#include "app/leapseconds.h"
#include "app/ruxconst.h"
#include "support/numbertext.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr int kSameGlonassDayWithinSec = 3600;
/// Several times what a sound set holds.
constexpr std::size_t kMaxMessagesInSet = 64;

/// The draft messages for Galileo, QZSS, SBAS, BeiDou, the ionosphere and phase biases. They are
/// not decoded, but one of them is often the last of a set.
constexpr int kFirstForeignSsr = 1240;
constexpr int kLastForeignSsr = 1270;
constexpr int kGlonassPhaseBiases = 1266;

bool isForeignSsr(int number) {
    return number >= kFirstForeignSsr && number <= kLastForeignSsr;
}

bool isSsr(int number) {
    return t_ssrType::fromNumber(number) || isForeignSsr(number);
}

bool isForeignEndOfSet(t_byteSpan message) {
    t_bitReader bits(message);
    const int number = bits.readInt(12);
    bits.skip((number == kGlonassPhaseBiases ? 17 : 20) + 4); // epoch and update interval
    return isForeignSsr(number) && !bits.readFlag() && !bits.overrun();
}

const t_ssrHeader& headerOf(const t_ssrMessage& message) {
    return std::visit([](const auto& record) -> const t_ssrHeader& { return record.header; },
                      message);
}

bool hasSatellites(const t_ssrMessage& message) {
    return std::visit([](const auto& record) { return !record.sat.empty(); }, message);
}

/// GLONASS time of day minus GPS time of day [s].
int glonassOffset(const ruxTime& time) {
    return kMoscowMinusUtcSec - leapSecondsOnDateOf(time);
}

/// -1, 0 or 1: whether a time of week or day belongs to the period before or after the clock's.
int periodShift(double ahead, double tolerance) {
    if (ahead > tolerance) {
        return -1;
    }
    return ahead < -tolerance ? 1 : 0;
}

ruxTime epochOf(const t_ssrHeader& header, const ruxTime& now) {
    if (header.messageType.system == 'G') {
        const int weeks = periodShift(header.epochTime - now.gpssec(), kSecondsPerDay);
        return {now.gpsw() + weeks, static_cast<double>(header.epochTime)};
    }
    const int daySec = header.epochTime - glonassOffset(now);
    const int days = periodShift(daySec - now.daysec(), kSameGlonassDayWithinSec);
    return ruxTime().setmjd(daySec, now.mjd() + days);
}

/// Writes the lines of a set, given its messages in the order of their numbers.
class t_setPrinter {
public:
    t_setPrinter(std::span<const t_ssrMessage> messages, const ruxTime& time)
        : _messages(messages), _epoch{time, {}} {}

    t_corrEpoch corrsToASCIIlines() && {
        printSection<ClockOrbit>("Orbits/Clocks");
        printSection<Bias>("Biases");
        return std::move(_epoch);
    }

private:
    template <typename Record>
    void printSection(const char* title) {
        std::map<char, std::set<int>> satellites;
        std::vector<std::string> lines;
        for (const t_ssrMessage& message : _messages) {
            const auto* record = std::get_if<Record>(&message);
            if (!record) {
                continue;
            }
            const t_ssrType type = record->header.messageType;
            for (const auto& sat : record->sat) {
                satellites[type.system].insert(sat.ID);
                lines.push_back(corrLineHead(type.number(), record->header.updateInterval,
                                             _epoch.time, {type.system, sat.ID}) +
                                body(sat, type));
            }
        }
        if (!lines.empty()) {
            _epoch.lines.push_back(formatText("! %s: %zu GPS %zu Glonass", title,
                                              satellites['G'].size(), satellites['R'].size()));
            std::ranges::move(lines, std::back_inserter(_epoch.lines));
        }
    }

    /// Lines without an orbit show the IOD of the set's orbit correction, if it has one.
    std::string body(ClockOrbit::t_satellite sat, t_ssrType type) {
        int& iod = _iods[{type.system, sat.ID}];
        if (type.hasOrbit()) {
            iod = sat.IOD;
        }
        sat.IOD = iod;
        return corrLineBody(sat, type.content);
    }

    static std::string body(const Bias::t_satellite& sat, t_ssrType /*type*/) {
        return corrLineBody(sat);
    }

    std::span<const t_ssrMessage> _messages;
    t_corrEpoch _epoch;
    std::map<t_prn, int> _iods;
};

enum class e_setEnd { announced, cutOff };

/// Empties a set into `epochs`. The GLONASS lines of a whole set take its GPS epoch; in what is
/// left of a broken one, the two systems may belong to different epochs.
void printSet(std::vector<t_ssrMessage>& set, e_setEnd end, const ruxTime& now,
              std::vector<t_corrEpoch>& epochs) {
    std::ranges::stable_sort(set, {}, [](const t_ssrMessage& message) {
        return headerOf(message).messageType.number();
    });
    for (auto first = set.begin(); first != set.end();) {
        const ruxTime time = epochOf(headerOf(*first), now);
        const auto last = std::find_if(first, set.end(), [&](const t_ssrMessage& message) {
            return end == e_setEnd::cutOff && epochOf(headerOf(message), now) != time;
        });
        epochs.push_back(t_setPrinter({first, last}, time).corrsToASCIIlines());
        first = last;
    }
    set.clear();
}

} // namespace

int ssrEpochTime(char system, const ruxTime& time) {
    if (system == 'G') {
        return static_cast<int>(time.gpssec());
    }
    return (static_cast<int>(time.daysec()) + glonassOffset(time)) % kSecondsPerDay;
}

t_ssrStream::t_ssrStream() : _framer(isSsr) {}

std::vector<t_corrEpoch> t_ssrStream::decode(t_byteSpan block, const ruxTime& now) {
    std::vector<t_corrEpoch> epochs;
    _framer.append(block);
    while (const auto bytes = _framer.next()) {
        std::optional<t_ssrMessage> message = GetClockOrbitBias(*bytes);
        const bool endsSet =
            message ? !headerOf(*message).moreMessagesFollow : isForeignEndOfSet(*bytes);
        if (message && hasSatellites(*message)) {
            if (startsNewSet(headerOf(*message))) {
                printSet(_set, e_setEnd::cutOff, now, epochs);
            }
            _set.push_back(std::move(*message));
        }
        if (endsSet) {
            printSet(_set, e_setEnd::announced, now, epochs);
        }
    }
    return epochs;
}

bool t_ssrStream::startsNewSet(const t_ssrHeader& header) const {
    return _set.size() >= kMaxMessagesInSet ||
           std::ranges::any_of(_set, [&header](const t_ssrMessage& message) {
               const t_ssrHeader& held = headerOf(message);
               return held.messageType.system == header.messageType.system &&
                      held.epochTime != header.epochTime;
           });
}
