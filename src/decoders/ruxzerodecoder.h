#pragma once

#include "app/dailyfile.h"
#include "decoders/GPSDecoder.h"
#include "support/nameclaim.h"

/// Decodes nothing, and archives a stream of any content unchanged: in a file for each GPS day,
/// named after the station, in the folder "rnxPath".
class ruxZeroDecoder : public GPSDecoder {
public:
    explicit ruxZeroDecoder(const QString& staID);

    /// kDecoded when the block was written.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;

private:
    t_nameClaim _claim{"ZERO"};
    QString _baseName;
    t_dailyFile _file;
};
