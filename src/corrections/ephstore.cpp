#include "corrections/ephstore.h"

#include <utility>

namespace {

/// After an upload, a GPS satellite's new ephemeris is dated a little before the one it replaces.
constexpr double kMaxUploadSetbackSec = 300.0;

bool supersedes(const t_eph& eph, const t_ephPair& pair) {
    // A slower stream still delivers the ephemeris that an upload has replaced.
    if (pair.prev && eph.TOC() == pair.prev->TOC() && eph.IOD() == pair.prev->IOD()) {
        return false;
    }
    return eph.isNewerThan(*pair.last) ||
           (eph.type() == t_eph::GPS && eph.IOD() != pair.last->IOD() &&
            pair.last->TOC() - eph.TOC() <= kMaxUploadSetbackSec);
}

} // namespace

bool t_ephPair::put(t_ephPtr eph) {
    if (last && !supersedes(*eph, *this)) {
        return false;
    }
    prev = std::exchange(last, std::move(eph));
    return true;
}

t_ephPtr t_ephPair::withIOD(int iod) const {
    if (last && last->IOD() == iod) {
        return last;
    }
    return prev && prev->IOD() == iod ? prev : nullptr;
}

t_ephPtr t_ephPair::validAt(const ruxTime& time) const {
    if (last && last->isValidAt(time)) {
        return last;
    }
    return prev && prev->isValidAt(time) ? prev : nullptr;
}

bool t_ephStore::put(t_ephPtr eph) {
    if (!eph || !eph->ok()) {
        return false;
    }
    t_ephPair& pair = _pairs[eph->prn()];
    return pair.put(std::move(eph));
}

const t_ephPair* t_ephStore::find(t_prn prn) const {
    const auto found = _pairs.find(prn);
    return found == _pairs.end() ? nullptr : &found->second;
}
