/*
 * Cuts the incoming bytes into messages, sends each to its reader by number and collects what
 * comes out. Observations gather in _epoch over several messages, and also over several calls of
 * parse(). They are handed over when a message says that it is the last of its epoch or when one
 * with another time arrives. GLONASS channels learnt from ephemerides and MSM are shared by both
 * observation converters through _channels.
 */
#include "decoders/rtcm3parser.h"

#include "decoders/rtcm3ephemeris.h"
#include "decoders/rtcm3station.h"

namespace {

/// The numbers below this one are not messages; a frame without payload reads as 0.
constexpr int kFirstMessageNumber = 3;

// Moving the content out does not empty the optional, so has_value() still tells whether there was
// one.
template <typename Value, typename Element>
bool appendIfAny(std::optional<Value> value, std::vector<Element>& list) {
    if (value) {
        list.emplace_back(std::move(*value));
    }
    return value.has_value();
}

} // namespace

RTCM3Parser::t_yield RTCM3Parser::parse(t_byteSpan block, const ruxTime& now,
                                        t_decoderResults& results) {
    t_call call = {now, results, {}};
    _framer.append(block);
    while (const std::optional<t_byteSpan> message = _framer.next()) {
        const int number = rtcm3MessageNumber(*message);
        // Lists only messages that were accepted; one that is too short or has an impossible time
        // leaves no entry.
        if (number >= kFirstMessageNumber && takeMessage(number, *message, call)) {
            results.msgTypes.push_back(number);
        }
    }
    return std::move(call.yield);
}

bool RTCM3Parser::takeMessage(int number, t_byteSpan message, t_call& call) {
    if (isMsmMessage(number)) {
        return takeObservations(readMsmMessage(message), _msm, call);
    }
    if (isLegacyObsMessage(number)) {
        return takeObservations(readLegacyMessage(message), _legacy, call);
    }
    if (isNavicMessage(number)) {
        return takeNavic(message, call);
    }
    switch (number) {
    case 1005:
    case 1006:
        return appendIfAny(readAntennaPosition(message), call.results.antennaPositions);
    case 1007:
    case 1008:
    case 1033:
        return appendIfAny(readAntennaDescriptor(message), call.results.antennaDescriptors);
    case kGpsEphemerisMessage:
        return appendIfAny(decodeGpsEphemeris(message, call.now), call.yield.ephemerides);
    case kGlonassEphemerisMessage:
        return takeGlonassEphemeris(message, call);
    case kGalileoEphemerisMessage:
        return appendIfAny(decodeGalileoEphemeris(message, call.now), call.yield.ephemerides);
    // A type that is not decoded still counts as received.
    default:
        return true;
    }
}

template <typename Message, typename Converter>
bool RTCM3Parser::takeObservations(const std::optional<Message>& message, Converter& converter,
                                   t_call& call) {
    if (!message) {
        return false;
    }
    const std::optional<std::int64_t> timeMs =
        messageTimeMs(message->header, call.now, _epoch.timeMs());
    if (!timeMs) {
        return false;
    }
    // Without an open epoch the right side is empty and so differs from any time; closeEpoch then
    // does nothing and the new epoch opens.
    if (timeMs != _epoch.timeMs()) {
        closeEpoch(call);
        _epoch.open(*timeMs);
    }
    converter.addToEpoch(*message, _channels, _epoch);
    if (!message->header.moreMessages) {
        closeEpoch(call);
    }
    return true;
}

bool RTCM3Parser::takeNavic(t_byteSpan message, t_call& call) {
    const std::optional<t_obsMessageHeader> header = readNavicHeader(message);
    // Only the flag matters here; the time of the message is not compared with that of the open
    // epoch.
    if (header && !header->moreMessages) {
        closeEpoch(call);
    }
    return header.has_value();
}

bool RTCM3Parser::takeGlonassEphemeris(t_byteSpan message, t_call& call) {
    const std::optional<glonassephemeris> record = decodeGlonassEphemeris(message, call.now);
    // From here on, MSM that do not carry the channel can be converted for this satellite.
    if (record) {
        _channels.learn(record->almanacNumber, record->frequencyNumber);
    }
    return appendIfAny(record, call.yield.ephemerides);
}

// May be called without an open epoch, which is then not counted.
void RTCM3Parser::closeEpoch(t_call& call) {
    if (!_epoch.timeMs()) {
        return;
    }
    ++call.yield.epochs;
    if (_epoch.close(call.results.decodedObs) == t_epochAssembler::e_ranges::modulo) {
        ++call.yield.moduloEpochs;
    }
}
