#pragma once

#include "corrections/ruxephuser.h"
#include "upload/productfile.h"
#include "upload/ruxuploadcaster.h"
#include "upload/ssrconverter.h"
#include "upload/uploadentry.h"

/// Serves one row of the upload table: RTNet epochs go to its broadcaster as SSR messages, and
/// unchanged into its SP3 and clock files.
class ruxRtnetUploadCaster {
public:
    /// Starts the connection.
    ruxRtnetUploadCaster(const t_uploadEntry& entry, int tableRow);

    void putNewEph(t_ephPtr eph) { _ephemerides.putNewEph(std::move(eph)); }
    void processEpoch(const t_rtnetEpoch& epoch);
    void requestStop() { _connection.requestStop(); }

private:
    ruxEphUser _ephemerides;
    t_ssrConverter _converter;
    t_productFile _sp3;
    t_productFile _clockRinex;
    ruxUploadCaster _connection;
};
