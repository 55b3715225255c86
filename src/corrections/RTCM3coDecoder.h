#pragma once

#include "corrections/corroutput.h"
#include "corrections/ssrstream.h"
#include "decoders/GPSDecoder.h"

/// The SSR side of one RTCM 3 stream: its messages become correction lines, which go into the
/// stream's correction file and to the application. Frames of other messages are skipped
/// whole.
class RTCM3coDecoder : public GPSDecoder {
public:
    explicit RTCM3coDecoder(const QString& staID) : _output(staID) {}

    /// kDecoded when a set of messages ended in this block.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;
    int corrGPSEpochTime() const override { return _gpsSecond; }

private:
    t_ssrStream _stream;
    t_corrOutput _output;
    int _gpsSecond = -1;
};
