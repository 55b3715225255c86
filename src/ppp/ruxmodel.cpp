#include "ppp/ruxmodel.h"

#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "ppp/nmea.h"
#include "ppp/pppreport.h"

namespace {

constexpr double kElevationCutOffRad = 10.0 * kRadPerDeg;
constexpr double kZenithRad = 90.0 * kRadPerDeg;
/// One more than the unknowns, so that a bad code shows.
constexpr std::size_t kMinGpsSatellites = 5;
/// Two more than position and clock, so that bad phases do not agree by chance.
constexpr int kMinSatellitesToAgree = 6;
/// Phases that have fitted no solution for this long have slipped on several satellites at once.
constexpr double kMaxPhaseOutageSec = 60.0;

double modelledZenithDelay(const t_pppFilter& filter) {
    return delay_saast(xyz2ell(filter.position()).height, kZenithRad);
}

} // namespace

ruxModel::ruxModel(std::string staID, const t_pppOpt& opt, t_pppListener& listener)
    : _staID(std::move(staID)), _opt(opt), _listener(listener), _observationModel(opt, listener),
      _averages(opt.pppAverage) {}

std::optional<Vector3> ruxModel::update(const t_epoData& epoData) {
    const t_pppReport report(_staID, epoData.tt);
    _epochLog = report.header(_opt.pppMode);
    _observationModel.beginEpoch(epoData.tt);

    std::optional<t_try> solved = update_p(epoData, report);
    if (!solved) {
        _listener.emitNewMessage(_epochLog, false);
        return std::nullopt;
    }
    _epochLog += t_pppReport::neglected(solved->neglected) + solved->residualLines;
    _filter = std::move(solved->filter);
    _filter.countSolvedEpoch();
    _lastSolutionTime = epoData.tt;
    reportSolution(solved->epoch, report);
    return _filter.position();
}

/// Tries the epoch again and again, without the outliers found, until a try has none.
std::optional<ruxModel::t_try> ruxModel::update_p(const t_epoData& epoData,
                                                  const t_pppReport& report) {
    t_rejections rejections;
    bool phaseRejected = false;
    while (true) {
        t_try attempt = {_filter, epoData, rejections.neglected()};
        if (!runTry(attempt, report)) {
            _epochLog += attempt.failure;
            if (attempt.diverged) {
                // It may come for every epoch, so it goes where repeats are held back.
                _listener.emitWarning(_staID + ": the filter gives no finite result");
            }
            break;
        }
        if (!attempt.outlier) {
            return attempt;
        }
        _epochLog += t_pppReport::outlier(*attempt.outlier, attempt.phase);
        phaseRejected = phaseRejected || attempt.phase;
        if (!rejections.reject(attempt.outlier->prn)) {
            break;
        }
    }
    if (!phaseRejected) {
        return std::nullopt;
    }
    std::optional<t_try> rescued = findHiddenSlip(epoData, report);
    if (!rescued && epoData.tt - _lastSolutionTime > kMaxPhaseOutageSec) {
        _filter.removeAmbiguities();
    }
    return rescued;
}

/// A free position follows the slip of a satellite that stands alone in its part of the sky, so the
/// largest residual never points to it. It is the only one without which all others agree.
std::optional<ruxModel::t_try> ruxModel::findHiddenSlip(const t_epoData& epoData,
                                                        const t_pppReport& report) {
    std::optional<t_try> found;
    for (const t_satData& suspect : epoData.satData) {
        t_try attempt = {_filter, epoData, {suspect.prn}};
        if (runTry(attempt, report) && !attempt.outlier &&
            attempt.epoch.sizeAll() >= kMinSatellitesToAgree) {
            if (found) {
                return std::nullopt;
            }
            found = std::move(attempt);
        }
    }
    return found;
}

/// Runs up to the first outlier. False when the epoch is of no use.
bool ruxModel::runTry(t_try& attempt, const t_pppReport& report) {
    for (const t_prn prn : attempt.neglected) {
        attempt.epoch.remove(prn);
    }
    const std::optional<Vector4> bancroftPos = cmpBancroft(attempt);
    if (!bancroftPos) {
        return false;
    }
    predict(attempt, *bancroftPos);
    if (!runStage(attempt, report)) {
        return false;
    }
    if (attempt.outlier || !_opt.usePhase) {
        return true;
    }
    attempt.phase = true;
    return runStage(attempt, report);
}

/// The position and clock from the GPS codes alone. Gives every satellite its direction from there,
/// and removes the low ones.
std::optional<Vector4> ruxModel::cmpBancroft(t_try& attempt) {
    t_epoData& epoch = attempt.epoch;
    std::vector<Vector4> gps;
    for (const t_satData& sat : epoch.satData) {
        if (sat.system() == 'G') {
            gps.emplace_back(sat.xx.x(), sat.xx.y(), sat.xx.z(), sat.P3 + sat.clk);
        }
    }
    if (gps.size() < kMinGpsSatellites) {
        attempt.failure = "ruxModel::cmpBancroft: not enough data\n";
        return std::nullopt;
    }
    std::optional<Vector4> solution = bancroft(gps);
    if (!solution) {
        attempt.failure = "ruxModel::cmpBancroft: the codes give no position\n";
        return std::nullopt;
    }

    const Vector3 receiver = solution->head<3>();
    const t_ellipsoidal place = xyz2ell(receiver);
    for (t_satData& sat : epoch.satData) {
        const t_topocentric direction = topos(place, sat.xx - receiver);
        sat.eleSat = direction.elevation;
        sat.azSat = direction.azimuth;
    }
    std::erase_if(epoch.satData,
                  [](const t_satData& sat) { return sat.eleSat < kElevationCutOffRad; });
    return solution;
}

void ruxModel::predict(t_try& attempt, const Vector4& bancroftPos) {
    t_pppFilter& filter = attempt.filter;
    const ruxTime& time = attempt.epoch.tt;
    if (!_lastSolutionTime.valid() ||
        (_opt.maxSolGap > 0.0 && time - _lastSolutionTime > _opt.maxSolGap)) {
        _filterStart = time;
        filter.reset(_opt, _opt.refCrdSet() ? _opt.refCrd : Vector3(bancroftPos.head<3>()));
    }
    const bool quickStart = _opt.quickStart > 0.0 && time - _filterStart < _opt.quickStart;
    filter.predict(_opt, quickStart ? 0.0 : _opt.sigCrdP, bancroftPos[3]);

    if (_opt.usePhase) {
        filter.keepAmbiguitiesOf(attempt.epoch);
        for (t_satData& sat : attempt.epoch.satData) {
            if (!filter.ambiguity(sat.prn)) {
                filter.addAmb(sat.prn, sat.L3 - _observationModel.cmpValue(filter, sat, true));
            }
        }
    }
}

bool ruxModel::runStage(t_try& attempt, const t_pppReport& report) {
    std::vector<t_pppFilter::t_observation> observations;
    for (t_satData& sat : attempt.epoch.satData) {
        // GLONASS codes carry a receiver bias that differs from channel to channel.
        if (attempt.phase || sat.system() != 'R') {
            observations.push_back(
                _observationModel.observation(attempt.filter, sat, attempt.phase));
        }
    }
    if (const auto residuals = attempt.filter.update(observations, attempt.phase)) {
        attempt.residualLines += report.printRes(*residuals, attempt.phase);
        attempt.outlier = outlierDetection(*residuals, attempt.phase);
        // From a position at which the model has no value the filter could never come back.
        if (attempt.outlier || std::isfinite(modelledZenithDelay(attempt.filter))) {
            return true;
        }
    }
    attempt.diverged = true;
    return false;
}

void ruxModel::reportSolution(const t_epoData& epoch, const t_pppReport& report) {
    const double zenithDelay = modelledZenithDelay(_filter);
    _listener.emitNewMessage(_epochLog + t_pppReport::parameters(_filter, zenithDelay), false);

    const std::string positionLine = report.position(_filter, epoch.sizeAll());
    if (_opt.refCrdSet()) {
        const Vector3 xyz = _filter.position() - _opt.refCrd;
        const pppPos solution = {xyz, xyz2neu(xyz2ell(_opt.refCrd), xyz),
                                 zenithDelay + _filter.trp()};
        _listener.emitNewMessage(positionLine + t_pppReport::offset(solution.neu), true);
        if (_opt.pppAverage > 0.0) {
            reportAverages(epoch.tt, solution, report);
        }
    } else {
        _listener.emitNewMessage(positionLine, true);
    }

    const t_ellipsoidal place = xyz2ell(_filter.position());
    _listener.emitNewNMEAstr(rmcSentence(epoch.tt, place));
    _listener.emitNewNMEAstr(ggaSentence(epoch.tt, place, epoch.sizeAll()));
}

void ruxModel::reportAverages(const ruxTime& time, const pppPos& solution,
                              const t_pppReport& report) {
    const auto [mean, sigma] = _averages.add(time, solution);
    _listener.emitNewMessage(report.average("XYZ", _opt.refCrd + mean.xyz, sigma.xyz), true);
    _listener.emitNewMessage(report.average("NEU", mean.neu, sigma.neu), true);
    if (_opt.estTropo) {
        _listener.emitNewMessage(report.averageTroposphere(mean.trp, sigma.trp), true);
    }
}
