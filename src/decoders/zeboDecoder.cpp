/*
 * Feeds each block to the parser, which appends observations directly to decodedObs, and emits
 * each ephemeris through the signal that the constructor connects to the application.
 */
#include "decoders/zeboDecoder.h"

#include "app/ruxapp.h"

zeboDecoder::zeboDecoder() {
    connect(this, &zeboDecoder::newGPSEph, ruxApp::instance(), &ruxApp::slotNewGPSEph);
}

int zeboDecoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    // decodedObs may still hold earlier observations, so only its growth counts.
    const std::size_t numBefore = decodedObs.size();
    std::vector<gpsephemeris> ephemerides;
    _parser.parse(asBytes(block), decodedObs, ephemerides);
    for (const gpsephemeris& record : ephemerides) {
        emit newGPSEph(record);
    }
    return decodedObs.size() > numBefore || !ephemerides.empty() ? kDecoded : kNothingDecoded;
}
