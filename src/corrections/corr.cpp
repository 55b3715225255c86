/*
 * Turns one line of text into changes to a t_corr. readLine() splits it into words, checks the
 * head, takes the IOD column and leaves the rest to the branch for the message's content. These
 * reads share one t_columns, which moves forward with each, so the order of the calls is the order
 * of the columns. Orbit and clock terms keep separate epochs, and ready() needs both.
 */
#include "corrections/corr.h"

#include "app/ruxconst.h"
#include "corrections/clock_orbit_rtcm.h"
#include "support/numbertext.h"

namespace {

/// The columns behind the head of a line, read from left to right.
class t_columns {
public:
    explicit t_columns(std::span<const std::string_view> words) : _words(words) {}

    // An unreadable word is still used up, so the columns behind it keep their places.
    int integer() { return parseInt(take()).value_or(0); }
    double number() { return parseDouble(take()).value_or(0.0); }
    /// Lines give clock terms in metres.
    double clockTerm() { return number() / t_CST::c; }
    // Braces make the three reads run from left to right; as arguments in parentheses they could
    // run in any order and mix up the axes.
    Vector3 vector() { return {number(), number(), number()}; }
    /// Most lines end before the accelerations. The one word that may stand in their place is the
    /// station id, which can look like a number.
    Vector3 acceleration() { return _words.size() >= 3 ? vector() : Vector3::Zero(); }

private:
    std::string_view take() {
        if (_words.empty()) {
            return {};
        }
        const std::string_view word = _words.front();
        _words = _words.subspan(1);
        return word;
    }

    std::span<const std::string_view> _words;
};

void readCombined(t_corr& corr, const ruxTime& time, t_columns& columns) {
    corr.dClk = columns.clockTerm();
    corr.rao = columns.vector();
    corr.dotDClk = columns.clockTerm();
    corr.dotRao = columns.vector();
    corr.dotDotDClk = columns.clockTerm();
    corr.dotDotRao = columns.acceleration();
    corr.tClk = corr.tRao = time;
}

void readOrbit(t_corr& corr, const ruxTime& time, t_columns& columns) {
    corr.rao = columns.vector();
    corr.dotRao = columns.vector();
    corr.dotDotRao = columns.acceleration();
    corr.tRao = time;
    // An older clock may belong to another ephemeris than this orbit.
    if (corr.tClk != time) {
        // Without its epoch the clock no longer counts for ready() until a new one is read. A
        // clock of the same epoch that came first is kept.
        corr.dClk = corr.dotDClk = corr.dotDotDClk = 0.0;
        corr.tClk.reset();
    }
}

void readClock(t_corr& corr, const ruxTime& time, t_columns& columns) {
    corr.dClk = columns.clockTerm();
    corr.dotDClk = columns.clockTerm();
    corr.dotDotDClk = columns.clockTerm();
    corr.tClk = time;
}

} // namespace

std::optional<t_corrHead> t_corrHead::read(std::span<const std::string_view> words) {
    if (words.size() < kNumWords) {
        return std::nullopt;
    }
    const auto type = parseInt(words[0]);
    // The update interval in words[1] is not looked at, so a bad one does not reject the line.
    const auto week = parseInt(words[2]);
    const auto seconds = parseDouble(words[3]);
    const auto prn = t_prn::fromString(words[4]);
    if (!type || !week || !seconds || !prn) {
        return std::nullopt;
    }
    const ruxTime time(*week, *seconds);
    return time.valid() ? std::optional(t_corrHead{*type, time, *prn}) : std::nullopt;
}

bool t_corr::relevantMessageType(int msgType) {
    const auto type = t_ssrType::fromNumber(msgType);
    return type && type->content != e_ssrContent::codeBias && type->content != e_ssrContent::ura;
}

int t_corr::readLine(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    const auto head = t_corrHead::read(words);
    const auto type = head ? t_ssrType::fromNumber(head->messageType) : std::nullopt;
    if (!type || !relevantMessageType(head->messageType)) {
        return -1;
    }
    // The first change to the object, behind the checks that return -1.
    prn = head->prn;

    t_columns columns({words.begin() + t_corrHead::kNumWords, words.end()});
    // Read for every content to reach the first value, but stored only with orbits, so a clock
    // line leaves the orbit's IOD alone.
    const int lineIod = columns.integer();
    if (type->hasOrbit()) {
        iod = lineIod;
    }
    if (type->content == e_ssrContent::combined) {
        readCombined(*this, head->time, columns);
    } else if (type->content == e_ssrContent::orbit) {
        readOrbit(*this, head->time, columns);
    } else if (type->content == e_ssrContent::clock) {
        readClock(*this, head->time, columns);
    } else if (ready()) {
        // Unless orbit and clock are both there, the value is dropped and the result is still 0.
        hrClk = columns.clockTerm();
    }
    return 0;
}
