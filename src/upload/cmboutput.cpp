/*
 * Turns the combined corrections of one epoch into two texts: an RTNet block for the uploads and
 * correction lines for the PPP client. dumpResults() applies each correction to its broadcast
 * ephemeris at the epoch and again 60 seconds later, and satelliteLine() writes both positions.
 * The correction lines carry the corrections themselves, not the positions made from them.
 */
#include "upload/cmboutput.h"

#include "app/ruxconst.h"
#include "corrections/corrlines.h"
#include "corrections/keplerorbit.h"
#include "ppp/pppcorrections.h"
#include "ppp/ruxantex.h"
#include "support/numbertext.h"

#include <algorithm>

namespace {

/// From an RTNet line's first position to its second.
constexpr double kSecondPositionSec = 60.0;
constexpr double kKmPerMetre = 1e-3;
constexpr double kMicrosecondsPerSec = 1e6;
/// The layout of the GPS line with orbit and clock, which serves for GLONASS too.
constexpr int kCombinedLineType = 1060;

// Empty when the ephemeris gives no position or the correction cannot be applied; dumpResults()
// then leaves the satellite out.
std::optional<t_satState> correctedState(const ruxTime& time, const cmbCorr& corr) {
    const std::optional<t_satState> broadcast = corr.eph->position(time);
    return broadcast ? applyCorr(time, corr, *broadcast) : std::nullopt;
}

void appendVector(std::string& out, const Vector3& vector, int width, int decimals) {
    for (const double value : vector) {
        appendFixed(out, value, width, decimals);
    }
}

std::string epochLine(const ruxTime& time) {
    const ruxTime::t_civil t = time.civil(8);
    return formatText("*  %4d %2d %2d %2d %2d %12.8f \n", t.year, t.month, t.day, t.hour, t.min,
                      t.sec);
}

/// `offset` and `laterOffset` lead from the centre of mass to the phase centre.
std::string satelliteLine(t_prn prn, const t_satState& state, const Vector3& offset,
                          const t_satState& later, const Vector3& laterOffset) {
    // The relativistic term is taken out of the clock and written in the next column, so the two
    // add up to the full clock: 100 microseconds with a term of 0.02 are written as 99.98 and
    // 0.02.
    const double relativity = relativisticClockTerm(state);
    std::string line = 'P' + prn.toString();
    // Subtracting the offset moves the position from the phase centre back to the centre of mass.
    appendVector(line, (state.position - offset) * kKmPerMetre, 14, 6);
    appendFixed(line, (state.clock - relativity) * kMicrosecondsPerSec, 14, 6);
    appendFixed(line, relativity * kMicrosecondsPerSec, 14, 6);
    appendVector(line, offset, 8, 3);
    line += "   0.000   0.000"; // no code biases
    appendFixed(line, kSecondPositionSec, 6, 1);
    // The second position needs the offset of its own time, because the offset depends on where
    // the satellite is.
    appendVector(line, (later.position - laterOffset) * kKmPerMetre, 14, 6);
    return line + '\n';
}

// Writes the IOD, then three groups of a clock and three orbit components: the values, their first
// derivatives and their second. The clock terms are held in seconds and multiplied by c, so a dClk
// of 1e-9 s appears as 0.300.
std::string correctionLine(const ruxTime& time, const cmbCorr& corr) {
    return corrLineHead(kCombinedLineType, 0, time, corr.prn) +
           formatText("   %3d   %8.3f %8.3f %8.3f %8.3f   %10.5f %10.5f %10.5f %10.5f   %10.5f  "
                      "%10.5f %10.5f %10.5f INTERNAL",
                      corr.iod, corr.dClk * t_CST::c, corr.rao[0], corr.rao[1], corr.rao[2],
                      corr.dotDClk * t_CST::c, corr.dotRao[0], corr.dotRao[1], corr.dotRao[2],
                      corr.dotDotDClk * t_CST::c, corr.dotDotRao[0], corr.dotDotRao[1],
                      corr.dotDotRao[2]);
}

} // namespace

t_cmbOutput dumpResults(const ruxTime& time, const t_cmbResults& results, const ruxAntex* antex) {
    t_cmbOutput output{epochLine(time), {}, {}};
    // The return type is spelled out because the branches yield different Eigen types, and the
    // caller is to get a vector of its own.
    const auto antennaOffset = [&](t_prn prn, const ruxTime& at,
                                   const t_satState& state) -> Vector3 {
        if (!antex) {
            return Vector3::Zero();
        }
        const std::optional<Vector3> offset =
            antex->satCoMcorrection(prn, at.mjddec(), state.position);
        // Each satellite is looked up for both times, so the search keeps it from being listed
        // twice.
        if (!offset &&
            std::ranges::find(output.antennasNotFound, prn) == output.antennasNotFound.end()) {
            output.antennasNotFound.push_back(prn);
        }
        // Without an offset the satellite is still written, with its phase centre position and
        // zeros in the offset columns.
        return offset.value_or(Vector3::Zero());
    };

    const ruxTime laterTime = time + kSecondPositionSec;
    for (const auto& [prn, corr] : results) {
        const std::optional<t_satState> state = correctedState(time, corr);
        const std::optional<t_satState> later = correctedState(laterTime, corr);
        // Both states are needed, and a satellite that lacks either is missing from both outputs
        // alike.
        if (state && later) {
            output.rtnetText += satelliteLine(prn, *state, antennaOffset(prn, time, *state), *later,
                                              antennaOffset(prn, laterTime, *later));
            output.corrLines.push_back(correctionLine(time, corr));
        }
    }
    // The block is closed even when no satellite was written, so an empty epoch still has its
    // first and last line.
    output.rtnetText += "EOE\n";
    return output;
}
