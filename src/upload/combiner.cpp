/*
 * Takes each correction line through a chain of tests, completes it with an orbit and an
 * ephemeris, and buffers it under its clock time. Epochs leave _buffer oldest first:
 * processCorrLine() sets _time, then processEpoch() checks the master, moves the corrections to
 * the latest ephemerides, adjusts them and hands the results to _publish. Lines at or before _time
 * are refused, so an epoch once processed is not opened again. All this, callbacks included, runs
 * inside processCorrLine().
 */
#include "upload/combiner.h"

#include "app/ruxconst.h"
#include "corrections/ephstore.h"
#include "support/numbertext.h"
#include "upload/cmborbits.h"

#include <algorithm>

namespace {

/// So many epochs in a row are skipped before another centre becomes the master.
constexpr int kMaxEpochsWithoutMaster = 9;

// The filter is told the centres and systems in advance, whereas the single-epoch adjustment finds
// its parameters in the corrections of each epoch.
std::unique_ptr<t_cmbAdjustment> makeAdjustment(const t_cmbOptions& options) {
    if (options.singleEpoch) {
        return std::make_unique<t_cmbSingleEpoch>(options.maxResidual);
    }
    std::vector<std::string> names(options.centres.size());
    std::ranges::transform(options.centres, names.begin(), &cmbAC::name);
    return std::make_unique<t_cmbFilter>(names, options.useGlonass, options.maxResidual);
}

} // namespace

// The initializers read the member _options, since the argument has been moved from. _options must
// therefore stay declared before _satellites and _adjustment.
t_combiner::t_combiner(t_cmbOptions options, const t_ephStore& ephemerides, t_logger log,
                       t_publisher publish)
    : _options(std::move(options)), _satellites(combinedSatellites(_options.useGlonass)),
      _ephemerides(ephemerides), _log(std::move(log)), _publish(std::move(publish)),
      _adjustment(makeAdjustment(_options)) {
    for (const cmbAC& centre : _options.centres) {
        if (_master.empty()) {
            _master = centre.name;
        }
    }
}

void t_combiner::processCorrLine(std::string_view staID, std::string_view line) {
    const auto centre = std::ranges::find(_options.centres, staID, &cmbAC::mountPoint);
    cmbCorr corr;
    // The binary search relies on _satellites being sorted.
    if (centre == _options.centres.end() || corr.readLine(line) != 0 ||
        !std::ranges::binary_search(_satellites, corr.prn)) {
        return;
    }
    corr.acName = centre->name;
    // joinOrbitAndClock() has to come first, because it also stores orbits that arrive alone,
    // whatever their time. The sampling test uses whole seconds: with an interval of 10, second
    // 1230 passes and 1235 does not.
    if (!joinOrbitAndClock(corr) || static_cast<int>(corr.tClk.gpssec()) % _options.sampling != 0 ||
        corr.tClk <= _time) {
        return;
    }

    const t_ephPair* pair = _ephemerides.find(corr.prn);
    corr.eph = pair ? pair->withIOD(corr.iod) : nullptr;
    if (!corr.eph || !referToLastEph(corr)) {
        return;
    }

    // With a sampling of 10 s, epoch 0 stays open when a line for second 10 arrives and is
    // processed at the first line for second 20, while epoch 10 goes on waiting. This leaves
    // slower centres one interval to deliver. The new correction is filed only afterwards, so it
    // cannot join an epoch that is just leaving.
    while (!_buffer.empty() && corr.tClk - _buffer.begin()->first > _options.sampling) {
        auto oldest = _buffer.extract(_buffer.begin());
        _time = oldest.key();
        processEpoch(std::move(oldest.mapped()));
    }
    file(std::move(corr));
}

/// Keeps an orbit that comes alone, and adds it to the clocks that follow. True when the
/// correction now has both.
bool t_combiner::joinOrbitAndClock(cmbCorr& corr) {
    if (corr.tRao.valid() && !corr.tClk.valid()) {
        _orbits[{corr.acName, corr.prn}] = corr;
    } else if (!corr.tRao.valid()) {
        if (const auto stored = _orbits.find({corr.acName, corr.prn}); stored != _orbits.end()) {
            const t_corr& orbit = stored->second;
            // The issue of data comes along with the orbit, because it names the ephemeris that
            // the orbit corrections refer to.
            corr.iod = orbit.iod;
            corr.tRao = orbit.tRao;
            corr.rao = orbit.rao;
            corr.dotRao = orbit.dotRao;
            corr.dotDotRao = orbit.dotDotRao;
        }
    }
    return corr.ready();
}

/// False when the correction's own ephemeris has left the store, or gives no position.
bool t_combiner::referToLastEph(cmbCorr& corr) const {
    // The satellite must be in the store, as the result of the lookup is used without a test. A
    // correction that refers to neither the last nor the previous ephemeris cannot be converted
    // and yields false.
    const t_ephPair& pair = *_ephemerides.find(corr.prn);
    if (corr.eph == pair.last) {
        return true;
    }
    const std::optional<std::string> note =
        corr.eph == pair.prev ? switchToLastEph(pair.last, corr) : std::nullopt;
    if (note) {
        _log(*note);
    }
    return note.has_value();
}

/// Uploads repeat their messages, so a correction often comes again; the later one holds.
void t_combiner::file(cmbCorr corr) {
    cmbEpoch& epoch = _buffer[corr.tClk];
    const auto filed = std::ranges::find_if(epoch, [&](const cmbCorr& other) {
        return other.prn == corr.prn && other.acName == corr.acName;
    });
    if (filed == epoch.end()) {
        epoch.push_back(std::move(corr));
    } else {
        *filed = std::move(corr);
    }
}

void t_combiner::processEpoch(cmbEpoch corrs) {
    t_cmbLog log(_time);
    log.line("\nCombination:\n------------------------------");
    if (checkMaster(corrs, log)) {
        // Corrections can be compared and combined only when they refer to the same ephemeris, so
        // this comes before the orbit check and the adjustment.
        followEphemerides(corrs, log);
        if (nStreams() > 1) {
            checkOrbits(corrs, log);
        }
        if (const auto results = _adjustment->adjust(std::move(corrs), _master, log)) {
            printResults(*results, log);
            _publish(_time, *results);
        }
    }
    _log(log.text());
}

/// Logs what each centre delivered. False when the epoch is to be skipped.
bool t_combiner::checkMaster(const cmbEpoch& corrs, t_cmbLog& log) {
    std::vector<std::string> present;
    for (const cmbAC& centre : _options.centres) {
        const auto count = std::ranges::count(corrs, centre.name, &cmbCorr::acName);
        log.line(centre.name + ": " + std::to_string(count));
        if (count > 0) {
            present.push_back(centre.name);
        }
    }
    // With a limit of 9, nine epochs in a row without the master are skipped, and the tenth makes
    // the first centre present, in the order of the options, the new master. There is such a
    // centre, since an epoch is created only together with a correction of a listed one. The old
    // master does not take over again by merely returning.
    if (std::ranges::find(present, _master) == present.end()) {
        if (++_epochsWithoutMaster <= kMaxEpochsWithoutMaster) {
            log.line("Missing Master, Epoch skipped");
            return false;
        }
        log.line("Switching Master AC " + _master + " --> " + present.front() + ' ' + log.stamp());
        _master = present.front();
    }
    _epochsWithoutMaster = 0;
    return true;
}

/// New ephemerides may have come while the corrections waited for their epoch.
void t_combiner::followEphemerides(cmbEpoch& corrs, t_cmbLog& log) const {
    for (auto corr = corrs.begin(); corr != corrs.end();) {
        if (referToLastEph(*corr)) {
            ++corr;
        } else {
            log.line("checkOrbit: missing eph (deleted) " + corr->prn.toString());
            corr = corrs.erase(corr);
        }
    }
}

void t_combiner::printResults(const t_cmbResults& results, t_cmbLog& log) const {
    for (const auto& [prn, corr] : results) {
        // Only the log depends on this position; a satellite without one is still published.
        if (const std::optional<t_satState> broadcast = corr.eph->position(_time)) {
            log.stampedLine(formatText("Full Clock %s   %3d   %14.4f", prn.toString().c_str(),
                                       corr.iod, (broadcast->clock + corr.dClk) * t_CST::c));
        }
    }
}
