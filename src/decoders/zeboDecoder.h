#pragma once

#include "decoders/GPSDecoder.h"
#include "decoders/zeboparser.h"

#include <QObject>

/// The decoder of one ZEBO stream.
class zeboDecoder : public QObject, public GPSDecoder {
    Q_OBJECT

public:
    zeboDecoder();

    /// kDecoded when the block gave an observation or an ephemeris.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;

signals:
    void newGPSEph(const gpsephemeris& record);

private:
    t_zeboParser _parser;
};
