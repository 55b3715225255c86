#pragma once

#include "corrections/corroutput.h"
#include "corrections/ruxephuser.h"
#include "decoders/GPSDecoder.h"
#include "support/lines.h"

/// Turns a KOLM2ASCII stream into correction lines, with the ephemerides of the other streams.
class kolmDecoder : public GPSDecoder {
public:
    explicit kolmDecoder(const QString& staID);

    /// kDecoded when the block ended a line of the right number of words.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;

private:
    ruxEphUser _ephemerides;
    t_lineSplitter _lines;
    t_corrOutput _output;
};
