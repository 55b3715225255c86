/*
 * Chooses a stream's decoder by the keywords in its format text. findStreamFormat() returns a row
 * of the constant table kFormats, and the row's makeDecoder function then builds a new decoder
 * from a t_decoderContext, which the caller owns.
 */
#include "retrieval/decoderfactory.h"

#include "corrections/kolmDecoder.h"
#include "decoders/RTCM2Decoder.h"
#include "decoders/RTCM3Decoder.h"
#include "decoders/ruxzerodecoder.h"
#include "decoders/zeboDecoder.h"
#include "retrieval/ruxgetthread.h"
#include "upload/ruxrtnetdecoder.h"

#include <algorithm>

namespace {

template <typename Decoder>
std::unique_ptr<GPSDecoder> makeDecoder([[maybe_unused]] const t_decoderContext& context) {
    // Decoders that can be built from a byte array get the station id. The choice must be made at
    // compile time, since the other branch would not compile for such a type.
    if constexpr (std::is_constructible_v<Decoder, QByteArray>) {
        return std::make_unique<Decoder>(context.staID);
    } else {
        return std::make_unique<Decoder>();
    }
}

std::unique_ptr<GPSDecoder> makeRtcm3Decoder(const t_decoderContext& context) {
    auto decoder = std::make_unique<RTCM3Decoder>(context.staID, context.replay);
    // A direct connection hands each message on within the decoder's own call, without waiting for
    // an event loop.
    QObject::connect(decoder.get(), &RTCM3Decoder::newMessage, &context.thread,
                     &ruxGetThread::newMessage, Qt::DirectConnection);
    return decoder;
}

// The order decides a text with several keywords.
const t_streamFormat kFormats[] = {
    {{"RTCM_2", "RTCM2", "RTCM 2"}, "Get data in RTCM 2.x format", makeDecoder<RTCM2Decoder>},
    {{"RTCM_3", "RTCM3", "RTCM 3"}, "Get data in RTCM 3.x format", makeRtcm3Decoder},
    {{"ZEBO", "RUX"}, "Get Data in ZEBO format", makeDecoder<zeboDecoder>, false},
    {{"ZERO"}, "Get data in original format", makeDecoder<ruxZeroDecoder>, true, true},
    {{"RTNET"}, "Get data in RTNet format", makeDecoder<ruxRtnetDecoder>},
    {{"KOLM2ASCII"}, "Get data in KOLM2ASCII format", makeDecoder<kolmDecoder>},
};

} // namespace

const t_streamFormat* findStreamFormat(const QByteArray& formatText) {
    const auto isInText = [&](const char* keyword) { return formatText.contains(keyword); };
    for (const t_streamFormat& format : kFormats) {
        // Part of the text is enough, but case counts: "RTCM_3.2" finds the RTCM 3 row, "rtcm_3"
        // finds none.
        if (std::ranges::any_of(format.keywords, isInText)) {
            return &format;
        }
    }
    return nullptr;
}
