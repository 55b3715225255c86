#pragma once

#include "corrections/corr.h"
#include "corrections/ephstore.h"
#include "ppp/epodata.h"

#include <map>

/// A satellite's broadcast state at the time `tt`, corrected. Nothing when the orbit correction is
/// longer than 20 m or the result is not finite.
std::optional<t_satState> applyCorr(const ruxTime& tt, const t_corr& corr, t_satState state);

/// The latest orbit, clock and code bias corrections of every satellite.
class t_pppCorrections {
public:
    /// Takes the lines that end with the word `source`, or all when that is empty.
    explicit t_pppCorrections(std::string source) : _source(std::move(source)) {}

    /// A line that is of no use is ignored.
    void readLine(std::string_view line);

    t_bias bias(t_prn prn) const;
    /// The clock epoch of the satellite that was corrected last; unset until then.
    const ruxTime& lastCorrTime() const { return _lastCorrTime; }

    /// The corrected state of a satellite. Nothing without a recent correction that refers to one
    /// of its two ephemerides, or when that one is not valid at `tt`.
    std::optional<t_satState> getSatPos(const t_ephPair& ephemerides, const ruxTime& tt) const;

private:
    std::string _source;
    std::map<t_prn, t_corr> _corr;
    std::map<t_prn, t_bias> _bias;
    ruxTime _lastCorrTime;
};
