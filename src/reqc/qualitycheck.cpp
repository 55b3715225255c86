/*
 * Collects one file's observations epoch by epoch and evaluates them at the end. addEpoch() stores
 * the records by satellite, counts phases and flagged slips, and at regular steps extends the
 * series of satellite count and PDOP. finish() then passes each satellite's records to
 * checkSatellite(), together with a function that gives the satellite's direction at a time.
 * reportLines() reads the finished result, including the plot points, from which it takes the
 * means.
 */
#include "reqc/qualitycheck.h"

#include "app/geodesy.h"
#include "ppp/obsfromrnx.h"
#include "support/numbertext.h"

#include <Eigen/Cholesky>

#include <cmath>

namespace {

std::string timeText(const ruxTime& time) {
    return time.datestr() + ' ' + time.timestr();
}

std::string meanText(const std::vector<t_polarPoint>& points) {
    double sum = 0.0;
    for (const t_polarPoint& point : points) {
        sum += point.value;
    }
    return points.empty() ? "nan" : formatText("%g", sum / static_cast<double>(points.size()));
}

} // namespace

std::vector<std::string> reportLines(const t_qualityResult& result) {
    // The pointer to member selects the counter, so one function serves all three totals. The sum
    // is wider than the counters, so that adding up many satellites does not overflow.
    const auto total = [&](int t_prnStat::*counter) {
        std::int64_t sum = 0;
        for (const auto& [prn, counters] : result.prnStat) {
            sum += counters.*counter;
        }
        return std::to_string(sum);
    };
    return {
        "Marker name:     " + result.markerName,
        "Receiver:        " + result.receiverType,
        "Antenna:         " + result.antennaName,
        "Start time:      " + timeText(result.startTime),
        "End time:        " + timeText(result.endTime),
        "Interval:        " + formatText("%g", result.interval),
        "# Sat.:          " + std::to_string(result.prnStat.size()),
        "# Obs.:          " + total(&t_prnStat::numObs),
        "# Slips (file):  " + total(&t_prnStat::numSlipsFlagged),
        "# Slips (found): " + total(&t_prnStat::numSlipsFound),
        "Mean MP1:        " + meanText(result.plots.MP1),
        "Mean MP2:        " + meanText(result.plots.MP2),
        "Mean SNR1:       " + meanText(result.plots.SNR1),
        "Mean SNR2:       " + meanText(result.plots.SNR2),
    };
}

// Each satellite adds a row of its unit direction and a 1, which stands for the receiver clock.
// The root of the first three diagonal elements of the inverse normal matrix is the result, so the
// clock's share stays out. Fewer than four satellites leave the matrix singular, which gives 0.
double positionDop(const Vector3& station, std::span<const Vector3> satellites) {
    // Below this reciprocal condition number the inverse is rounding noise.
    constexpr double kSingular = 1e-12;
    Eigen::Matrix4d normal = Eigen::Matrix4d::Zero();
    for (const Vector3& satellite : satellites) {
        const Eigen::Vector4d row = (satellite - station).normalized().homogeneous();
        normal += row * row.transpose();
    }
    const Eigen::LLT<Eigen::Matrix4d> cholesky(normal);
    // The matrix is tested for finite values by itself, because a comparison with NaN is false and
    // the condition test would let it through.
    if (!normal.allFinite() || cholesky.info() != Eigen::Success || cholesky.rcond() < kSingular) {
        return 0.0;
    }
    const Eigen::Matrix4d cofactors = cholesky.solve(Eigen::Matrix4d::Identity());
    return std::sqrt(cofactors.topLeftCorner<3, 3>().trace());
}

t_qualityCheck::t_qualityCheck(const t_rnxObsHeader& header, std::span<const t_ephPtr> ephs)
    : _xyzSta(header.xyz), _scheme(header.interval) {
    for (const t_ephPtr& eph : ephs) {
        // An entry that exists is left alone, so the first ephemeris of a satellite stays; this is
        // why the order of `ephs` matters.
        _ephs.try_emplace(eph->prn(), eph);
    }
    // These header values remain in the report if no epoch follows. Otherwise the first epoch
    // replaces the times, while the interval stays the header's.
    _result.startTime = _result.endTime = header.startTime;
    _result.interval = header.interval;
    takeNames(header);
}

void t_qualityCheck::takeNames(const t_rnxObsHeader& header) {
    _result.markerName = header.markerName;
    _result.receiverType = header.receiverType;
    _result.antennaName = header.antennaName;
}

void t_qualityCheck::addEpoch(const t_rnxObsHeader& header, const t_rnxEpo& epoch) {
    if (_numEpochs == 0) {
        _result.startTime = epoch.tt;
        takeNames(header);
    }
    _result.endTime = epoch.tt;
    for (const t_rnxSat& sat : epoch.rnxSat) {
        t_obs obs;
        setObsFromRnx(header, epoch, sat, obs);
        addObs(obs);
    }
    // The count is tested before it is raised, so the first epoch is taken: a step of 10 takes
    // epochs 0, 10, 20 and so on.
    if (_numEpochs++ % _scheme.step == 0) {
        prepareObsStat(epoch);
    }
}

void t_qualityCheck::addObs(const t_obs& obs) {
    const std::optional<t_oneObs> record = t_oneObs::from(obs);
    if (!record) {
        // Such an observation is neither stored nor counted, though its satellite still counts in
        // the series of prepareObsStat().
        return;
    }
    _allObsMap[obs.prn()].push_back(*record);
    const auto& [first, second] = record->frequencies;
    if (first.hasPhase && second.hasPhase) {
        // Indexing creates the entry, so a satellite appears in `prnStat`, and in the report's
        // number of satellites, only once something has been counted for it.
        ++_result.prnStat[obs.prn()].numObs;
    }
    if (first.slip && second.slip) {
        ++_result.prnStat[obs.prn()].numSlipsFlagged;
    }
}

void t_qualityCheck::prepareObsStat(const t_rnxEpo& epoch) {
    t_dopData& series = _result.plots.dop;
    const auto addPoint = [&](double numSat, double PDOP) {
        series.mjdX24.push_back(mjdHours(epoch.tt));
        series.numSat.push_back(numSat);
        series.PDOP.push_back(PDOP);
    };
    if (!series.mjdX24.empty()) {
        // With 8 satellites at one point and 9 at the next, the series holds 8 at the first time,
        // then 8 and 9 both at the second.
        addPoint(series.numSat.back(), series.PDOP.back()); // so that the series draw as steps
    }
    addPoint(static_cast<double>(epoch.rnxSat.size()), cmpDOP(epoch));
}

// Satellites without a position are skipped here, so the PDOP may rest on fewer satellites than
// the count plotted beside it.
double t_qualityCheck::cmpDOP(const t_rnxEpo& epoch) const {
    std::vector<Vector3> satellites;
    for (const t_rnxSat& sat : epoch.rnxSat) {
        if (const std::optional<Vector3> position = satellitePosition(sat.prn, epoch.tt)) {
            satellites.push_back(*position);
        }
    }
    return positionDop(_xyzSta, satellites);
}

std::optional<Vector3> t_qualityCheck::satellitePosition(t_prn prn, const ruxTime& time) const {
    const auto eph = _ephs.find(prn);
    // A station at exactly zero, the centre of the Earth, means that no position is known.
    if (eph == _ephs.end() || _xyzSta.isZero()) {
        return std::nullopt;
    }
    const std::optional<t_satState> state = eph->second->position(time);
    return state ? std::optional(state->position) : std::nullopt;
}

std::optional<t_polarPoint> t_qualityCheck::skyPosition(t_prn prn, const ruxTime& time) const {
    const std::optional<Vector3> position = satellitePosition(prn, time);
    if (!position) {
        return std::nullopt;
    }
    const t_topocentric seen = topos(_xyzSta, *position);
    if (!std::isfinite(seen.azimuth + seen.elevation)) {
        return std::nullopt;
    }
    // An elevation of 30 degrees becomes a zenith distance of 60; `value` stays 0.
    return t_polarPoint{seen.azimuth * kDegPerRad, 90.0 - seen.elevation * kDegPerRad};
}

t_qualityResult t_qualityCheck::finish() {
    for (const auto& entry : _allObsMap) {
        const t_prn prn = entry.first;
        const auto direction = [&](const ruxTime& time) { return skyPosition(prn, time); };
        const int numJumps = checkSatellite(prn, entry.second, _scheme, direction, _result.plots);
        // Without this test the assignment would create an entry for a satellite with nothing
        // counted.
        if (numJumps > 0) {
            _result.prnStat[prn].numSlipsFound = numJumps;
        }
    }
    // A member is not moved by a plain return. The move empties the result, which is why a second
    // call would not give it again.
    return std::move(_result);
}
