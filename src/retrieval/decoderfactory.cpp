#include "retrieval/decoderfactory.h"

#include "corrections/kolmDecoder.h"
#include "decoders/RTCM3Decoder.h"
#include "retrieval/ruxgetthread.h"
#include "upload/ruxrtnetdecoder.h"

#include <algorithm>

namespace {

std::unique_ptr<GPSDecoder> makeRtcm3Decoder(const t_decoderContext& context) {
    auto decoder = std::make_unique<RTCM3Decoder>(context.staID, context.replay);
    QObject::connect(decoder.get(), &RTCM3Decoder::newMessage, &context.thread,
                     &ruxGetThread::newMessage, Qt::DirectConnection);
    return decoder;
}

std::unique_ptr<GPSDecoder> makeRtnetDecoder(const t_decoderContext& /*context*/) {
    return std::make_unique<ruxRtnetDecoder>();
}

std::unique_ptr<GPSDecoder> makeKolmDecoder(const t_decoderContext& context) {
    return std::make_unique<kolmDecoder>(context.staID);
}

// The order decides a text with several keywords: RTCM 2, RTCM 3, ZEBO, ZERO, RTNET, KOLM2ASCII.
const t_streamFormat kFormats[] = {
    {{"RTCM_3", "RTCM3", "RTCM 3"}, "Get data in RTCM 3.x format", makeRtcm3Decoder},
    {{"RTNET"}, "Get data in RTNet format", makeRtnetDecoder},
    {{"KOLM2ASCII"}, "Get data in KOLM2ASCII format", makeKolmDecoder},
};

} // namespace

const t_streamFormat* findStreamFormat(const QByteArray& formatText) {
    const auto isInText = [&](const char* keyword) { return formatText.contains(keyword); };
    for (const t_streamFormat& format : kFormats) {
        if (std::ranges::any_of(format.keywords, isInText)) {
            return &format;
        }
    }
    return nullptr;
}
