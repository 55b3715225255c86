/*
 * Turns the times of blocks and failures into begin and end reports of two troubles: silence, and
 * data that does not decode. Time passes here only through the calls, so a threshold is noticed at
 * the next noteFailure() or noteBlock(). A long silence also clears the runs by which corruption
 * is judged, so that both sides share one fresh start.
 */
#include "retrieval/streamhealth.h"

#include <utility>

t_streamHealth::t_streamHealth(const t_limits& limits, t_time now, t_listener listener)
    : _limits(limits), _listener(std::move(listener)), _lastBlock(now), _segmentStart(now),
      _lastGoodSegment(now) {}

void t_streamHealth::noteFailure(t_time now) {
    _failedSinceBlock = true;
    _flowingSince.reset();
    checkSilence(now);
}

void t_streamHealth::noteBlock(bool decoded, t_time now) {
    // The threshold may have passed between two attempts to connect. Without a threshold, only a
    // failure tells an outage from the pause between two blocks.
    if (std::exchange(_failedSinceBlock, false) || _limits.failure > t_time::zero()) {
        checkSilence(now);
    }
    _lastBlock = now;

    const t_time flowingSince = _flowingSince.value_or(now);
    _flowingSince = flowingSince;
    // With a recovery of 60 s and blocks flowing since 100 s, the block at 160 s is not enough;
    // one at 161 s ends the outage, dated 100 s.
    if (_inOutage && now - flowingSince > _limits.recovery) {
        _inOutage = false;
        _listener(e_trouble::outage, e_change::end, flowingSince);
    }

    _segmentIsGood |= decoded;
    if (_limits.segment > t_time::zero() && now - _segmentStart > _limits.segment) {
        endSegment(now);
    }
}

void t_streamHealth::checkSilence(t_time now) {
    if (now - _lastBlock <= _limits.failure) {
        return;
    }
    // What came before so long a silence says nothing about what comes after it.
    _flowingSince.reset();
    _segmentStart = _lastGoodSegment = now;
    _segmentIsGood = false;
    _goodRun = _badRun = t_time::zero();

    if (!std::exchange(_inOutage, true)) {
        _listener(e_trouble::outage, e_change::begin, _lastBlock);
    }
}

void t_streamHealth::endSegment(t_time now) {
    _segmentStart = now;
    if (std::exchange(_segmentIsGood, false)) {
        _lastGoodSegment = now;
        _goodRun += _limits.segment;
        _badRun = t_time::zero();
    } else {
        // Runs grow by the set length, however late the block that closes the segment. With
        // segments of 10 s and a failure limit of 25 s, the third bad one in a row makes 30 s and
        // begins corruption.
        _badRun += _limits.segment;
        _goodRun = t_time::zero();
    }

    if (_corrupted && _goodRun > _limits.recovery) {
        _corrupted = false;
        _listener(e_trouble::corruption, e_change::end, now - _limits.recovery);
    } else if (!_corrupted && _badRun > _limits.failure) {
        _corrupted = true;
        _listener(e_trouble::corruption, e_change::begin, _lastGoodSegment);
    }
}
