#pragma once

#include "corrections/ruxephuser.h"
#include "upload/productfile.h"
#include "upload/ruxuploadcaster.h"
#include "upload/ssrconverter.h"

/// One row of the upload table.
struct t_uploadEntry {
    t_uploadTarget target;
    QString system; ///< the reference frame: a built-in one, or "Custom" for the keys "trafo_*"
    bool centreOfMass = false;
    QString sp3FileName;
    QString clockFileName;
    int providerID = 0;
    int solutionID = 0;
    int iodSSR = 0;

    /// From an entry of "uploadMountpointsOut"; nothing when it has too few fields.
    static std::optional<t_uploadEntry> fromString(const QString& text);
};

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
