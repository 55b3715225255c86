#pragma once

#include "output/epochsampler.h"
#include "output/rnxobsoutput.h"

#include <set>

/// Passes the epochs on a sampling grid to an output file. A loss of lock in an epoch that is
/// dropped is flagged in the next one that is written.
///
/// Whether an epoch is the nearest to its grid point shows with the one behind it, so each is held
/// until then.
class t_epochThinner {
public:
    t_epochThinner(int samplingRate, t_rnxObsOutput& output)
        : _sampler(samplingRate), _output(output) {}

    /// Takes an epoch, and leaves another in its place. `newHeader` is null unless the epoch is the
    /// first under that header.
    void put(t_rnxEpo& epoch, const t_rnxObsHeader* newHeader);
    /// Decides on the epoch that is held; `next` is unset when there is none behind it.
    void release(const ruxTime& next = {});

private:
    void rememberLLI();
    void applyLLI();

    t_epochSampler _sampler;
    t_rnxObsOutput& _output;
    t_rnxEpo _held;                                     ///< its time is unset while there is none
    t_rnxObsHeader _header;                             ///< of that epoch
    std::set<std::pair<t_prn, std::string>> _lostLocks; ///< by satellite and observation type
};
