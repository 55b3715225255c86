/*
 * Runs one epoch behind its input: put() first settles the epoch held so far and then holds the
 * new one, so the last epoch needs a release() of its own.
 */
#include "reqc/epochthinner.h"

void t_epochThinner::put(t_rnxEpo& epoch, const t_rnxObsHeader* newHeader) {
    // This comes before the header is replaced, because the held epoch's observations are indexed
    // by the types of its own header.
    release(epoch.tt);
    if (newHeader != nullptr) {
        _header = *newHeader;
        _output.checkNewHeader(_header);
    }
    std::swap(_held, epoch);
}

void t_epochThinner::release(const ruxTime& next) {
    if (!_held.tt.valid()) {
        return;
    }
    if (_sampler.takes(_held.tt, next)) {
        applyLLI();
        _output.writeEpoch(_held);
    } else {
        rememberLLI();
    }
    _held.tt.reset();
}

void t_epochThinner::rememberLLI() {
    for (const t_rnxSat& sat : _held.rnxSat) {
        const std::span<const std::string> types = _header.obsTypes(sat.prn.system);
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (sat.obs[i].lostLock()) {
                // The type's name is kept, not its index, which another header may give to a
                // different type.
                _lostLocks.emplace(sat.prn, types[i]);
            }
        }
    }
}

void t_epochThinner::applyLLI() {
    if (_lostLocks.empty()) {
        return;
    }
    for (t_rnxSat& sat : _held.rnxSat) {
        const std::span<const std::string> types = _header.obsTypes(sat.prn.system);
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (_lostLocks.contains({sat.prn, types[i]})) {
                sat.obs[i].lli |= t_rnxValue::kLockLost;
            }
        }
    }
    _lostLocks.clear();
}
