#pragma once

#include "decoders/decoderresults.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QByteArray;
class QUrl;
class ruxRinex;
class t_stopSignal;

/// What every stream decoder is to its stream thread, and the owner of the stream's RINEX writer.
/// A decoder is used by one thread at a time.
class GPSDecoder : public t_decoderResults {
public:
    using t_antInfo = ::t_antInfo;

    static constexpr int kDecoded = 0;
    static constexpr int kNothingDecoded = -1;

    GPSDecoder();
    virtual ~GPSDecoder();

    /// Decodes one block of received bytes, and keeps what is incomplete for the next call. Appends
    /// to the results, and replaces the lines of `errmsg`. Gives kDecoded or kNothingDecoded.
    virtual int Decode(std::string_view block, std::vector<std::string>& errmsg) = 0;
    /// GPS seconds of week of the correction epoch that the last Decode() completed, or -1.
    virtual int corrGPSEpochTime() const { return -1; }

    /// Creates the RINEX writer, once, if "rnxPath" is set.
    /// `stop` ends the writer's wait for a skeleton.
    void initRinex(const QByteArray& staID, const QUrl& mountPoint, const QByteArray& latitude,
                   const QByteArray& longitude, const QByteArray& nmea,
                   const QByteArray& ntripVersion, const t_stopSignal* stop = nullptr);
    /// Hands one accepted observation to the RINEX writer, if there is one.
    void dumpRinexEpoch(const t_obs& obs, const QByteArray& format);

private:
    std::unique_ptr<ruxRinex> _rinexWriter;
};
