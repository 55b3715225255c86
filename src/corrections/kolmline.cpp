/*
 * Converts one line of words into a combined orbit and clock correction. The line is parsed in
 * full first, then its IOD selects the broadcast ephemeris, whose state at the line's time serves
 * to rotate the orbit differences and to reduce the whole clock to a difference. A failure at any
 * of these steps gives no result.
 */
#include "corrections/kolmline.h"

#include "app/ruxconst.h"
#include "corrections/ephstore.h"
#include "corrections/orbitcorrection.h"
#include "support/numbertext.h"

#include <array>

namespace {

struct t_kolmRecord {
    ruxTime time;
    t_prn prn;
    int iod = 0;
    Vector3 position; ///< precise minus broadcast [m]
    double clock = 0; ///< [m]
    Vector3 velocity; ///< [m/s]
};

std::optional<t_kolmRecord> readRecord(std::span<const std::string_view, kKolmWords> words) {
    const auto mjd = parseInt(words[0]);
    const auto daySec = parseDouble(words[1]);
    const auto prn = t_prn::fromString(words[2]);
    const auto iod = parseInt(words[3]);
    const auto values = parseDoubles<7>(words.subspan<4>());
    if (!mjd || !daySec || !prn || !iod || !values) {
        return std::nullopt;
    }
    const auto& [dX, dY, dZ, clock, dVX, dVY, dVZ] = *values;
    return t_kolmRecord{
        ruxTime().setmjd(*daySec, *mjd), *prn, *iod, {dX, dY, dZ}, clock, {dVX, dVY, dVZ}};
}

/// 0 for a system that has no message.
int combinedMessageNumber(char system) {
    return system == 'G' || system == 'R' ? t_ssrType{system, e_ssrContent::combined}.number() : 0;
}

} // namespace

std::optional<t_corrEpoch> convertKolmLine(std::span<const std::string_view, kKolmWords> words,
                                           const t_ephStore& store) {
    const auto record = readRecord(words);
    // `pair` points into the store, so the caller must keep the store locked during the call.
    const t_ephPair* pair = record ? store.find(record->prn) : nullptr;
    const t_ephPtr eph = pair ? pair->withIOD(record->iod) : nullptr;
    if (!record || !eph) {
        return std::nullopt;
    }
    // An IOD alone is ambiguous: that of GLONASS, a quarter of an hour of the day, comes back
    // every day.
    const auto broadcast = stateWithinADay(*eph, record->time);
    if (!broadcast) {
        return std::nullopt;
    }

    // The minus signs turn precise minus broadcast into broadcast minus precise.
    const Vector3 rao = orbitComponents(*broadcast, -record->position);
    const Vector3 dotRao = orbitComponents(*broadcast, -record->velocity);
    if (!rao.allFinite() || !dotRao.allFinite()) {
        return std::nullopt;
    }
    // The clock keeps its sign: 30000.5 m in the line and a broadcast clock of 0.0001 s, or
    // 29979.2458 m, leave 21.2542 m.
    const ClockOrbit::t_satellite sat =
        makeCorrection(*eph, rao, dotRao, record->clock - broadcast->clock * t_CST::c);
    return t_corrEpoch{
        record->time,
        {corrLineHead(combinedMessageNumber(record->prn.system), 0, record->time, record->prn) +
         corrLineBody(sat, e_ssrContent::combined)}};
}
