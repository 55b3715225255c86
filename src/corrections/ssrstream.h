#pragma once

#include "app/ruxtime.h"
#include "corrections/clock_orbit_rtcm.h"
#include "corrections/corrlines.h"
#include "decoders/rtcm3frame.h"

#include <vector>

/// The epoch field of a system's messages at a GPS time.
int ssrEpochTime(char system, const ruxTime& time);

/// Turns the SSR messages of an RTCM 3 stream into correction lines, one set of messages at a time.
///
/// A set ends with a message that announces no more. Should that message be lost, the set ends
/// when the next epoch begins.
class t_ssrStream {
public:
    t_ssrStream();

    /// The lines of the sets that end in this block. Messages carry no week or day: those are
    /// taken from `now`.
    std::vector<t_corrEpoch> decode(t_byteSpan block, const ruxTime& now);

private:
    bool startsNewSet(const t_ssrHeader& header) const;

    t_rtcm3Framer _framer;
    std::vector<t_ssrMessage> _set;
};
