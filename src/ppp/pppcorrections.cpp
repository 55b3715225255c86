/*
 * Collects correction lines and applies them to broadcast orbits and clocks. readLine() files each
 * useful line under its satellite, as an orbit and clock correction or as code biases. getSatPos()
 * then finds the ephemeris that a correction refers to, evaluates it and passes the state through
 * applyCorr().
 */
#include "ppp/pppcorrections.h"

#include "app/geodesy.h"
#include "support/numbertext.h"

namespace {

constexpr double kMaxOrbitCorrection = 20.0; ///< [m]
constexpr double kMaxCorrectionAgeSec = 120.0;

constexpr int kGpsCodeBiasMessage = 1059;
/// By the signal indicator, RTCM 10403.3 DF380.
constexpr std::pair<int, double t_bias::*> kBiasSignals[] = {
    {0, &t_bias::c1},
    {2, &t_bias::p1},
    {11, &t_bias::p2},
};

/// From a count and pairs of signal and bias. The pairs end with the words, whatever the count.
void readBiases(std::span<const std::string_view> words, t_bias& bias) {
    int count = words.empty() ? 0 : parseInt(words[0]).value_or(0);
    // The count keeps a source name at the end from being read as part of a pair: "2 0 1.5 2 -0.3
    // NAME" sets c1 to 1.5 and p1 to -0.3. Signals that are not sent keep their earlier bias.
    for (std::size_t i = 1; count > 0 && i + 1 < words.size(); i += 2, --count) {
        const std::optional<int> type = parseInt(words[i]);
        const std::optional<double> value = parseDouble(words[i + 1]);
        for (const auto& [signal, field] : kBiasSignals) {
            if (value && type == signal) {
                bias.*field = *value;
            }
        }
    }
}

} // namespace

std::optional<t_satState> applyCorr(const ruxTime& tt, const t_corr& corr, t_satState state) {
    // Orbit and clock each run from their own reference time. The second-order orbit term is an
    // acceleration and takes the factor one half; the clock's is a plain coefficient of the
    // squared time.
    const double dtRao = tt - corr.tRao;
    const Vector3 rao = corr.rao + corr.dotRao * dtRao + 0.5 * corr.dotDotRao * dtRao * dtRao;
    state.position -= RSW_to_XYZ(state.position, state.velocity, rao);

    const double dtClk = tt - corr.tClk;
    state.clock += corr.dClk + corr.dotDClk * dtClk + corr.dotDotDClk * dtClk * dtClk + corr.hrClk;

    // A NaN in the correction passes the comparison of lengths, but it also makes the position
    // NaN, which allFinite() catches.
    if (rao.norm() > kMaxOrbitCorrection || !state.position.allFinite() ||
        !std::isfinite(state.clock)) {
        return std::nullopt;
    }
    return state;
}

void t_pppCorrections::readLine(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    const std::optional<t_corrHead> head = t_corrHead::read(words);
    if (!head || (!_source.empty() && words.back() != _source)) {
        return;
    }
    if (t_corr::relevantMessageType(head->messageType)) {
        t_corr& corr = _corr[head->prn];
        corr.readLine(line);
        // Follows the order of arrival, so it can step back when an older line comes late.
        _lastCorrTime = corr.tClk;
    } else if (head->messageType == kGpsCodeBiasMessage) {
        readBiases(std::span(words).subspan(t_corrHead::kNumWords), _bias[head->prn]);
    }
}

t_bias t_pppCorrections::bias(t_prn prn) const {
    const auto found = _bias.find(prn);
    return found != _bias.end() ? found->second : t_bias();
}

std::optional<t_satState> t_pppCorrections::getSatPos(const t_ephPair& ephemerides,
                                                      const ruxTime& tt) const {
    // Both the pair's last ephemeris and its satellite are needed here, so `last` must be set.
    const auto found = _corr.find(ephemerides.last->prn());
    if (found == _corr.end()) {
        return std::nullopt;
    }
    const t_corr& corr = found->second;
    const t_ephPtr eph = ephemerides.withIOD(corr.iod);
    // A correction holds only for the ephemeris with its IOD; on another one it would shift the
    // wrong orbit. The age is counted from the clock's epoch, and 120 s is already too old.
    if (!eph || !eph->isValidAt(tt) || !corr.ready() || tt - corr.tClk >= kMaxCorrectionAgeSec) {
        return std::nullopt;
    }
    const std::optional<t_satState> broadcast = eph->position(tt);
    return broadcast ? applyCorr(tt, corr, *broadcast) : std::nullopt;
}
