#pragma once

#include "corrections/RTCM3coDecoder.h"
#include "decoders/GPSDecoder.h"
#include "decoders/rtcm3parser.h"
#include "support/reportpace.h"

#include <QObject>

/// The decoder of one RTCM 3 stream.
///
/// A live stream is taken for observations or for corrections, by what it completes first, and only
/// that is decoded from then on. A replay decodes both.
class RTCM3Decoder : public QObject, public GPSDecoder {
    Q_OBJECT

public:
    RTCM3Decoder(const QString& staID, bool replay);
    /// Tells what it held back of its warnings.
    ~RTCM3Decoder() override;

    /// kDecoded when the block completed an epoch of either kind, or an ephemeris.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;
    int corrGPSEpochTime() const override;

signals:
    void newMessage(const QByteArray& msg, bool showOnScreen);
    void newGPSEph(const gpsephemeris& record);
    void newGlonassEph(const glonassephemeris& record);
    void newGalileoEph(const galileoephemeris& record, const QString& staID);

private:
    enum e_mode { modeUndecided, modeObservations, modeCorrections };

    bool parse(std::string_view block);
    void settleOn(e_mode mode);
    void announce(const gpsephemeris& record) { emit newGPSEph(record); }
    void announce(const glonassephemeris& record) { emit newGlonassEph(record); }
    void announce(const galileoephemeris& record) { emit newGalileoEph(record, _staID); }

    const QString _staID;
    const bool _replay;
    const bool _scanned; ///< its message types are logged, so even corrections are parsed
    e_mode _mode = modeUndecided;
    RTCM3Parser _parser;
    RTCM3coDecoder _coDecoder;
    t_pacedReport _moduloEpochs; ///< may come for every epoch
};
