/*
 * Offers each block to a correction decoder and an observation parser, and on a live stream stays
 * with the one that first completes something. The parser is given the result lists of the base
 * class, its ephemerides leave as signals to the application, and GLONASS channels are exchanged
 * with the application's table around each parse.
 */
#include "decoders/RTCM3Decoder.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "support/qtbytes.h"

namespace {

bool isScanned(const QString& staID) {
    const QString miscMount = ruxSettings().text("miscMount");
    return miscMount == staID || miscMount == "ALL";
}

} // namespace

RTCM3Decoder::RTCM3Decoder(const QString& staID, bool replay)
    : _staID(staID), _replay(replay), _scanned(isScanned(staID)), _coDecoder(staID),
      _moduloEpochs(staID.toStdString() + ": No valid RINEX! All values are modulo 299792.458!",
                    "epoch") {
    const ruxApp* app = ruxApp::instance();
    connect(this, &RTCM3Decoder::newGPSEph, app, &ruxApp::slotNewGPSEph);
    connect(this, &RTCM3Decoder::newGlonassEph, app, &ruxApp::slotNewGlonassEph);
    connect(this, &RTCM3Decoder::newGalileoEph, app, &ruxApp::slotNewGalileoEph);
}

RTCM3Decoder::~RTCM3Decoder() {
    if (const std::optional<std::string> line = _moduloEpochs.rest()) {
        emit newMessage(toByteArray(*line), true);
    }
}

int RTCM3Decoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    bool decoded = false;
    if (_mode != modeObservations && _coDecoder.Decode(block, errmsg) == kDecoded) {
        decoded = true;
        settleOn(modeCorrections);
    }
    // The mode is read again after settleOn(). If an undecided live block completes corrections,
    // parsing is already skipped here, unless the stream is scanned; then the parser runs too, but
    // the mode stays with corrections.
    if ((_mode != modeCorrections || _scanned) && parse(block)) {
        decoded = true;
        settleOn(modeObservations);
    }
    return decoded ? kDecoded : kNothingDecoded;
}

int RTCM3Decoder::corrGPSEpochTime() const {
    return _mode == modeCorrections ? _coDecoder.corrGPSEpochTime() : -1;
}

bool RTCM3Decoder::parse(std::string_view block) {
    ruxApp& app = *ruxApp::instance();
    auto& channels = _parser.glonassChannels().table;
    app.getGlonassSlotNums(channels);
    // The copy shows whether this parse changed the table, so that it is written back only then.
    const auto channelsBefore = channels;
    const RTCM3Parser::t_yield yield = _parser.parse(asBytes(block), currentGPSTime(), *this);
    if (channels != channelsBefore) {
        app.storeGlonassSlotNums(channels);
    }

    std::optional<std::string> modulo;
    // Every epoch is counted, but one call emits at most one warning: the last line the loop
    // yields or, failing that, what due() gives.
    for (int i = 0; i < yield.moduloEpochs; ++i) {
        if (auto line = _moduloEpochs.count([&] {
                return _staID.toStdString() + ": No valid RINEX! All values are modulo 299792.458!";
            })) {
            modulo = std::move(line);
        }
    }
    if (!modulo) {
        modulo = _moduloEpochs.due();
    }
    if (modulo) {
        emit newMessage(toByteArray(*modulo), true);
    }
    for (const RTCM3Parser::t_ephemeris& ephemeris : yield.ephemerides) {
        std::visit([this](const auto& record) { announce(record); }, ephemeris);
    }
    return yield.epochs > 0 || !yield.ephemerides.empty();
}

void RTCM3Decoder::settleOn(e_mode mode) {
    // The first choice is final. A replay stays undecided, so both decoders see each of its
    // blocks.
    if (_mode == modeUndecided && !_replay) {
        _mode = mode;
    }
}
