#pragma once

#include "decoders/GPSDecoder.h"
#include "upload/rtnet.h"

#include <memory>
#include <vector>

class ruxRtnetUploadCaster;
class t_ephStore;

/// Takes RTNet text, from a stream or from the combination, to every entry of the upload table
/// ("uploadMountpointsOut").
class ruxRtnetDecoder : public GPSDecoder {
public:
    /// Starts one upload for each entry that can be used.
    ruxRtnetDecoder();
    /// Ends the uploads within two seconds, and closes their files.
    ~ruxRtnetDecoder() override;

    /// Tells the uploads of the ephemerides that came before this object was made. They share them
    /// with the store, so both must be used in one thread.
    void putEphemerides(const t_ephStore& store);

    /// Always kDecoded.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;

private:
    t_rtnetReader _reader;
    std::vector<std::unique_ptr<ruxRtnetUploadCaster>> _casters;
};
