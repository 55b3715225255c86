/*
 * Copies one satellite's row of a RINEX epoch into an observation record, pairing each value with
 * the header's type at the same index.
 */
#include "ppp/obsfromrnx.h"

#include <algorithm>

namespace {

struct t_phaseFlags {
    std::string_view typePrefix;
    int t_obs::*snr;
    bool t_obs::*slip;
};

constexpr t_phaseFlags kPhaseFlags[] = {
    {"L1", &t_obs::snrL1, &t_obs::slipL1},
    {"L2", &t_obs::snrL2, &t_obs::slipL2},
    {"L5", &t_obs::snrL5, &t_obs::slipL5},
};

} // namespace

void setObsFromRnx(const t_rnxObsHeader& header, const t_rnxEpo& epo, const t_rnxSat& rnxSat,
                   t_obs& obs) {
    obs.setStaID(header.markerName);
    obs.satSys = rnxSat.prn.system;
    obs.satNum = rnxSat.prn.number;
    obs.GPSWeek = epo.tt.gpsw();
    obs.GPSWeeks = epo.tt.gpssec();

    const auto types = header.obsTypes(obs.satSys);
    // The shorter of the two lists sets the end, so a row that is cut short is not read beyond its
    // last value.
    for (std::size_t i = 0; i < std::min(types.size(), rnxSat.obs.size()); ++i) {
        const t_rnxValue& field = rnxSat.obs[i];
        if (field.value == 0.0) {
            continue;
        }
        obs.setMeasdata(types[i], header.version, field.value);
        // Several types can share a prefix, such as L1C and L1W; the last one with a value then
        // sets the band's flags.
        for (const auto& [typePrefix, snr, slip] : kPhaseFlags) {
            if (types[i].starts_with(typePrefix)) {
                obs.*snr = field.snr;
                obs.*slip = field.lostLock();
            }
        }
    }
}
