#pragma once

#include "decoders/decoderresults.h"
#include "decoders/ephemerisrecords.h"
#include "decoders/rtcm3frame.h"
#include "decoders/rtcm3legacy.h"
#include "decoders/rtcm3msm.h"

#include <variant>

/// Turns one RTCM 3 stream into observations, ephemerides and antenna reports. What it gives does
/// not depend on how the bytes are cut into blocks.
class RTCM3Parser {
public:
    using t_ephemeris = std::variant<gpsephemeris, glonassephemeris, galileoephemeris>;

    /// What a block gave, besides the lists of t_decoderResults.
    struct t_yield {
        int epochs = 0;
        int moduloEpochs = 0; ///< those with ranges that lack their whole light-milliseconds
        std::vector<t_ephemeris> ephemerides;
    };

    /// Appends to `results`. The messages tell only part of their date; `now` gives the rest.
    t_yield parse(t_byteSpan block, const ruxTime& now, t_decoderResults& results);

    /// Learnt from the stream. MSM of GLONASS satellites without a channel are dropped, so the
    /// caller should add what other streams know.
    t_glonassChannels& glonassChannels() { return _channels; }

private:
    /// The arguments and the result of one parse().
    struct t_call {
        const ruxTime& now;
        t_decoderResults& results;
        t_yield yield;
    };

    // These give false for a message that is too short or has an impossible time.
    bool takeMessage(int number, t_byteSpan message, t_call& call);
    template <typename Message, typename Converter>
    bool takeObservations(const std::optional<Message>& message, Converter& converter,
                          t_call& call);
    bool takeNavic(t_byteSpan message, t_call& call);
    bool takeGlonassEphemeris(t_byteSpan message, t_call& call);

    void closeEpoch(t_call& call);

    t_rtcm3Framer _framer;
    t_glonassChannels _channels;
    t_legacyConverter _legacy;
    t_msmConverter _msm;
    t_epochAssembler _epoch;
};
