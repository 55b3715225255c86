#pragma once

#include "decoders/GPSDecoder.h"
#include "upload/rtnet.h"

#include <memory>
#include <vector>

class ruxRtnetUploadCaster;

/// Takes RTNet text, from a stream or from the combination, to every entry of the upload table
/// ("uploadMountpointsOut").
class ruxRtnetDecoder : public GPSDecoder {
public:
    /// Starts one upload for each entry.
    ruxRtnetDecoder();
    /// Ends the uploads within two seconds, and closes their files.
    ~ruxRtnetDecoder() override;

    /// Always kDecoded.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;

private:
    t_rtnetReader _reader;
    std::vector<std::unique_ptr<ruxRtnetUploadCaster>> _casters;
};
