/*
 * Turns the RTNet epochs of one table row into SSR messages for the broadcaster and into records
 * for two product files. The converter reads the ephemerides under their mutex. Its messages then
 * reach the upload thread through the output buffer, while the files are written in the calling
 * thread.
 */
#include "upload/ruxrtnetuploadcaster.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"

namespace {

/// A buffer holds one epoch, which goes out once, within this period of its coming.
constexpr int kSendPeriodSec = 5;

t_helmert customFrame(const ruxSettings& settings) {
    // The letter takes the place of %1: "trafo_d%1r" with 'y' reads the key "trafo_dyr".
    const auto vector = [&settings](const QString& pattern) {
        return Vector3(settings.number(pattern.arg('x')), settings.number(pattern.arg('y')),
                       settings.number(pattern.arg('z')));
    };
    return {.translation = vector("trafo_d%1"),
            .translationRate = vector("trafo_d%1r"),
            .rotation = vector("trafo_o%1"),
            .rotationRate = vector("trafo_o%1r"),
            .scale = settings.number("trafo_sc"),
            .scaleRate = settings.number("trafo_scr"),
            .t0 = settings.number("trafo_t0")};
}

t_ssrConverter::t_options converterOptions(const t_uploadEntry& entry) {
    const ruxSettings settings;
    return {.frame = entry.system == "Custom" ? customFrame(settings)
                                              : t_helmert::forTarget(entry.system.toStdString()),
            .centreOfMass = entry.centreOfMass,
            .providerID = entry.providerID,
            .solutionID = entry.solutionID,
            .iodSSR = entry.iodSSR,
            .orbitSampling = settings.number("uploadSamplRtcmEphCorr")};
}

} // namespace

ruxRtnetUploadCaster::ruxRtnetUploadCaster(const t_uploadEntry& entry, int tableRow)
    : _ephemerides(true), _converter(converterOptions(entry)),
      _sp3(t_productFile::e_format::sp3, entry.sp3FileName),
      _clockRinex(t_productFile::e_format::clockRinex, entry.clockFileName),
      _connection(entry.target, kSendPeriodSec, true) {
    ruxApp* app = ruxApp::instance();
    // The upload thread emits newBytes; with the application as context object, the lambda runs in
    // the application's thread.
    QObject::connect(&_connection, &ruxUploadCaster::newBytes, app,
                     [app, tableRow](const QByteArray& /*mountpoint*/, double nbyte) {
                         emit app->newUploadBytes(tableRow, nbyte);
                     });
    // Started after the signal is connected, so that no byte count is missed.
    _connection.start();
}

void ruxRtnetUploadCaster::processEpoch(const t_rtnetEpoch& epoch) {
    // Held while convert() uses the ephemeris store, and released before the file output, which
    // does not need it.
    std::unique_lock lock(_ephemerides.mutex());
    t_ssrConverter::t_result result =
        _converter.convert(epoch, _ephemerides.ephStore(), currentGPSTime());
    lock.unlock();

    // When nothing is corrected, the previous buffer stays in place and still goes out if it is
    // unsent.
    if (!result.messages.empty()) {
        _connection.setOutBuffer(std::move(result.messages), std::move(result.orbitMessages));
    }
    // The positions are recorded as received: the target frame and the antenna offset affect the
    // messages alone.
    std::vector<t_productRecord> records;
    records.reserve(result.satellites.size());
    for (const t_rtnetSatellite& sat : result.satellites) {
        records.push_back({sat.prn, sat.position, sat.clock});
    }
    _sp3.write(epoch.time, records);
    _clockRinex.write(epoch.time, records);
}
