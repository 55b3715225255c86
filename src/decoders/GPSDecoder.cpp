/*
 * Holds a stream's optional RINEX writer, created by the first call that finds an output path set;
 * until then observations are dropped here.
 */
#include "decoders/GPSDecoder.h"

#include "app/ruxsettings.h"
#include "output/ruxrinex.h"

// Defined here because destroying the unique_ptr needs the complete ruxRinex, which the header
// only declares.
GPSDecoder::GPSDecoder() = default;
GPSDecoder::~GPSDecoder() = default;

void GPSDecoder::initRinex(const QByteArray& staID, const QUrl& mountPoint,
                           const QByteArray& latitude, const QByteArray& longitude,
                           const QByteArray& nmea, const QByteArray& ntripVersion,
                           const t_stopSignal* stop) {
    if (!_rinexWriter && !ruxSettings().text("rnxPath").isEmpty()) {
        _rinexWriter = std::make_unique<ruxRinex>(staID, mountPoint, latitude, longitude, nmea,
                                                  ntripVersion, stop);
    }
}

void GPSDecoder::dumpRinexEpoch(const t_obs& obs, const QByteArray& format) {
    if (_rinexWriter) {
        _rinexWriter->putObs(obs, format);
    }
}
