#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

class GPSDecoder;
class ruxGetThread;

/// What a decoder is made for.
struct t_decoderContext {
    QByteArray staID;
    bool replay;
    ruxGetThread& thread; ///< relays the decoder's messages
};

/// One of the formats that a stream can have.
struct t_streamFormat {
    std::vector<const char*> keywords;
    const char* announcement;
    std::unique_ptr<GPSDecoder> (*makeDecoder)(const t_decoderContext& context);
    bool checkAge = true;         ///< whether observations far from the clock are refused
    bool decodesAnyBytes = false; ///< whether all bytes are taken as they come
};

/// The first format that has one of its keywords in the text; null when none has.
const t_streamFormat* findStreamFormat(const QByteArray& formatText);
