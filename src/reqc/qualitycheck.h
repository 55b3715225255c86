#pragma once

#include "corrections/ephemeris.h"
#include "output/rnxepoch.h"
#include "output/rnxobsheader.h"
#include "reqc/satellitecheck.h"

struct t_prnStat {
    int numObs = 0;          ///< records with both phases
    int numSlipsFlagged = 0; ///< records whose two phases are both flagged
    int numSlipsFound = 0;   ///< jumps in the multipath combinations
};

/// What the quality check has found in one file.
struct t_qualityResult {
    std::string markerName;
    std::string receiverType;
    std::string antennaName;
    ruxTime startTime;
    ruxTime endTime;
    double interval = 0.0;              ///< [s]
    std::map<t_prn, t_prnStat> prnStat; ///< the satellites for which anything was counted
    t_plotData plots;
};

std::vector<std::string> reportLines(const t_qualityResult& result);

/// The position dilution of precision; 0 when the satellites do not fix a position.
double positionDop(const Vector3& station, std::span<const Vector3> satellites);

/// The quality check of one observation file.
class t_qualityCheck {
public:
    /// `ephs` is ordered by time. A satellite's first serves the whole file: it is good enough for
    /// a direction.
    t_qualityCheck(const t_rnxObsHeader& header, std::span<const t_ephPtr> ephs);

    /// With the header as it stands at that epoch.
    void addEpoch(const t_rnxObsHeader& header, const t_rnxEpo& epoch);
    /// Call it once, after the last epoch.
    t_qualityResult finish();

private:
    void takeNames(const t_rnxObsHeader& header);
    void addObs(const t_obs& obs);
    void prepareObsStat(const t_rnxEpo& epoch);
    double cmpDOP(const t_rnxEpo& epoch) const;
    /// Nothing without an ephemeris, and without a station position to see it from.
    std::optional<Vector3> satellitePosition(t_prn prn, const ruxTime& time) const;
    std::optional<t_polarPoint> skyPosition(t_prn prn, const ruxTime& time) const;

    const Vector3 _xyzSta;
    const t_windowScheme _scheme;
    std::map<t_prn, t_ephPtr> _ephs;
    std::map<t_prn, std::vector<t_oneObs>> _allObsMap;
    std::size_t _numEpochs = 0;
    t_qualityResult _result;
};
