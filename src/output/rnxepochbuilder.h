#pragma once

#include "decoders/observation.h"
#include "output/rnxepoch.h"
#include "output/rnxobsheader.h"

#include <set>

/// Gives a header the default observation types where it has none.
void addDefaultObsTypes(t_rnxObsHeader& header);

/// Turns the decoded observations of one stream into RINEX epochs, and sets their loss-of-lock
/// flags: a slip is flagged on the next phase of its band that is written.
class t_rnxEpochBuilder {
public:
    /// Takes over the version and the observation types. What is known of the stream stays.
    void setHeader(const t_rnxObsHeader& header);

    /// Must see every epoch in turn, also those that are not written.
    void track(std::span<const t_obs> observations);
    /// The epoch that was tracked last, for writing. It is valid until the next call.
    const t_rnxEpo& build(std::span<const t_obs> observations);

private:
    /// The bands that have slip counters.
    static constexpr std::string_view kBands = "125";

    struct t_column {
        t_obsType type;
        std::size_t phaseBand; ///< in kBands; npos for what carries no flag
    };

    struct t_lock {
        int counter = -1;
        bool lost = false;    ///< and not flagged yet
        bool written = false; ///< whether any phase of the band was
    };
    using t_locks = std::array<t_lock, kBands.size()>;

    void trackSlips(const t_obs& obs);
    void startUsingL2P(char system);
    void buildSatellite(const t_obs& obs, t_rnxSat& sat);
    const std::vector<t_column>& columnsOf(char system);

    t_rnxObsHeader _header;
    std::map<char, std::vector<t_column>> _columns;
    std::set<char> _systemsWithL2P;
    std::map<t_prn, t_locks> _locks;
    t_rnxEpo _epoch;
};
