#pragma once

#include "corrections/ephemeris.h"

#include <map>

/// The two latest ephemerides of a satellite.
struct t_ephPair {
    t_ephPtr last; ///< never null in a store
    t_ephPtr prev; ///< null until there has been a second one

    /// Makes `eph` the latest if it supersedes that, and says whether it did. It must be newer, or
    /// come from a fresh upload to a GPS satellite.
    bool put(t_ephPtr eph);
    /// The one with this issue of data, `last` before `prev`; else null.
    t_ephPtr withIOD(int iod) const;
    /// The one that is valid at `time`, `last` before `prev`; else null.
    t_ephPtr validAt(const ruxTime& time) const;
};

/// The two latest ephemerides of every satellite. It has no lock of its own.
class t_ephStore {
public:
    /// As t_ephPair::put(); refuses an ephemeris that is null or not ok().
    bool put(t_ephPtr eph);
    /// Null for a satellite without an ephemeris.
    const t_ephPair* find(t_prn prn) const;

    /// Satellites and their pairs, in the order of the identifiers.
    auto begin() const { return _pairs.begin(); }
    auto end() const { return _pairs.end(); }

private:
    std::map<t_prn, t_ephPair> _pairs;
};
