/*
 * Feeds one input into the program's readers and on to what consumes their results, with an entry
 * in kTargets for each format. An entry joins a read function to its seeds, the options it needs
 * and the ways its seeds should go. The readers of RTCM and ZEBO data first repair checksums or
 * parity; the input then goes to t_run as a stream, a replay or a file of a batch run.
 * readCasterReply instead drives the reply parsers itself. The run's options select branches, so
 * one input can take several ways.
 */
#include "bench/fuzz/targets.h"

#include "app/ruxsettings.h"
#include "bench/fuzz/run.h"
#include "bench/fuzz/seeds.h"
#include "corrections/ruxephuser.h"
#include "decoders/rtcm3frame.h"
#include "output/skeleton.h"
#include "retrieval/casterreply.h"
#include "retrieval/ggafinder.h"
#include "support/numbertext.h"
#include "tests/support/rtcm2encoder.h"
#include "tests/support/zeboframes.h"

namespace {

// Hardly any mutation would get past a checksum, so these three put the checksums right.

std::string withRtcm3Checksums(std::string_view input) {
    std::string bytes;
    while (!input.empty()) {
        t_bitReader header(asBytes(input));
        // The 14 bits are the preamble and the six bits behind it, so a frame counts as one only
        // if those six are zero. The length in the next 10 bits then completes the three header
        // bytes.
        const bool isFrame = header.readInt(14) == kRtcm3Preamble << 6;
        const std::size_t length = header.readInt(10);
        // A length of 19 needs 3 + 19 + 3 = 25 bytes. If fewer are left, just the first byte is
        // copied and the search goes on behind it, so damaged frames stay in the output as they
        // are.
        const bool isWhole = isFrame && kRtcm3HeaderBytes + length + kRtcm3CrcBytes <= input.size();
        const std::string part =
            isWhole ? makeRtcm3Frame(asBytes(input.substr(kRtcm3HeaderBytes, length)))
                    : std::string(1, input.front());
        bytes += part;
        input.remove_prefix(part.size());
    }
    return bytes;
}

std::string withZeboChecksums(std::string_view input) {
    std::string bytes;
    while (!input.empty()) {
        // Starting from the whole input makes the test below fail when neither message start
        // matches, as the five bytes behind it cannot fit; one byte is then copied as it stands.
        std::size_t length = input.size();
        if (input.starts_with("\2\1")) {
            length = 198;
        } else if (input.starts_with(std::string_view("\2\0", 2)) && input.size() > 14) {
            // The literal above needs its explicit size, since it holds a zero byte. Byte 14
            // scales the length: a 2 there gives 22 + 736 * 2 = 1494 bytes, and 1499 must be left
            // for the frame to be finished.
            length = 22 + 736 * asBytes(input)[14];
        }
        const std::string part = length + 5 <= input.size()
                                     ? finishedZeboFrame(std::string(input.substr(0, length)))
                                     : std::string(1, input.front());
        bytes += part;
        input.remove_prefix(part.size());
    }
    return bytes;
}

std::string withRtcm2Parity(std::string_view input) {
    t_rtcm2Encoder encoder;
    t_bitReader words(asBytes(input));
    std::string bytes;
    // Three input bytes fill the 24 data bits of a word, and a rest of one or two bytes is
    // dropped: 10 bytes make 3 words. One encoder serves all words because the parity of a word
    // depends on the last bits of the word before.
    for (std::size_t i = 0; i < input.size() / 3; ++i) {
        bytes += encoder.word(words.readInt(rtcm2::kDataBitsPerWord));
    }
    return bytes;
}

/// A stream of observations and ephemerides. These are encoded here for what the run leaves out:
/// their upload and the navigation files of version 2.
void readObservations(const t_run& run, const char* format, std::string_view bytes) {
    // Made ahead of the run, because its store is read afterwards for what arrived meanwhile.
    const ruxEphUser ephemerides(true);
    run.streams(format, bytes, run.has(kEdit) ? "DEMO" : "FUZZ");
    for (const auto& [prn, pair] : ephemerides.ephStore()) {
        // Both results are dropped; the encoders are called just to run them on whatever was
        // decoded.
        pair.last->RTCM3();
        pair.last->toString(2.11);
    }
}

void readRtcm3(const t_run& run, std::string_view input) {
    readObservations(run, "RTCM_3", withRtcm3Checksums(input));
}

void readSsr(const t_run& run, std::string_view input) {
    run.streams("RTCM_3", withRtcm3Checksums(input), "DEMO", "FUZZ");
}

void readZebo(const t_run& run, std::string_view input) {
    readObservations(run, "ZEBO", withZeboChecksums(input));
}

void readRtcm2(const t_run& run, std::string_view input) {
    readObservations(run, "RTCM_2", withRtcm2Parity(input));
}

void readKolm(const t_run& run, std::string_view input) {
    run.streams("KOLM2ASCII", input, "DEMO", "FUZZ");
}

void readRtnet(const t_run& run, std::string_view input) {
    run.streams("RTNET", input);
}

void readRaw(const t_run& run, std::string_view input) {
    run.replay(input);
}

/// A header also reaches the RINEX writer, as a skeleton.
void readRinexObservations(const t_run& run, std::string_view input) {
    // The skeleton way needs kLive without kPosition. With both, or without kLive, the input is
    // the observation file of a batch run beside the scene's sound navigation and corrections.
    if (run.has(kLive) && !run.has(kPosition)) {
        // The skeleton has to be in the folder before the stream starts the writer that looks for
        // it.
        run.dir().write("FUZZ.SKL", input);
        run.streams("RTCM_3", scene().observationFrames[0]);
    } else {
        run.batch(input, sceneFiles().nav, sceneFiles().corrections);
    }
}

void readRinexNavigation(const t_run& run, std::string_view input) {
    run.batch(sceneFiles().obs, input, sceneFiles().corrections);
}

void readAntex(const t_run& run, std::string_view input) {
    ruxSettings settings;
    settings.setValue("pppAntex", run.dir().write("antex", input));
    // The blanks belong to the name: ANTEX pads the antenna type to 16 columns, and the radome
    // fills columns 17 to 20.
    settings.setValue("pppAntenna", "FUZZ            NONE");
    // Static, so that the seeds are built once and not again for each input.
    static const std::string corrections = ssrSeeds().front();
    run.streams("RTCM_3", run.has(kCombine) ? corrections : "");
}

void readCorrections(const t_run& run, std::string_view input) {
    run.batch(sceneFiles().obs, sceneFiles().nav, input);
}

/// Every kind of reply, with its body as a source table, and what a serial receiver sends.
void readCasterReply(const t_run& run, std::string_view input) {
    t_ntrip1Reply version1;
    t_ggaFinder receiver;
    t_replyHead head;
    std::optional<t_httpBody> body;
    std::string table;
    // Blocks of 3 bytes split status lines, header fields and chunk sizes across calls, which
    // tests what the parsers keep between them. With 1000, an input of 2500 bytes arrives as 1000,
    // 1000 and 500.
    const std::size_t blockSize = run.has(kSample) ? 3 : 1000;
    for (std::size_t start = 0; start < input.size(); start += blockSize) {
        std::string_view block = input.substr(start, blockSize);
        version1.feed(block);
        receiver.feed(block);
        // The body can be set up only from a finished head, and it is fed in the same pass, so the
        // block that completes the head also reaches it.
        if (!body && head.read(block)) {
            body.emplace(head);
        }
        table += body ? body->feed(block) : "";
    }
    // The values are not checked. The calls are made even if the head was never completed, as with
    // an empty input, so they must cope with that state.
    std::ignore = std::tuple(head.protocol(), head.statusCode(), head.reasonPhrase(),
                             refusalText({.reply = version1.received()}, {"a", "ab"}),
                             head.announcesSourceTable(), head.sessionNumber(), head.serverPort());
    skeletonUrl(QString::fromStdString(table).split('\n'), "FUZZ0");
}

// A RINEX file of version 3 shows its epochs by "> ", PPP its positions by NMEA sentences, and an
// upload of corrections its clocks by "AS " records.
constexpr t_path kRtcm3Paths[] = {
    {0, kVersion3, "FUZZ*O*", "\n> ", 13}, // of each kind of message
    {0, kPosition, "nmea", "GGA,"},
};
// The first entry covers seeds 0 and 1, as its last number is 2. Seed 0 then returns with other
// options, which send the same corrections to positioning, to the combination and to the upload.
constexpr t_path kSsrPaths[] = {
    {0, 0, "FUZZ*C", "\n1060 ", 2},
    {0, kPosition, "nmea", "GGA,"},
    {0, kCombine | kUpload, "clocks*", "\nAS "},
    {0, kCombine | kUpload | kAlternative, "clocks*", "\nAS "},
    {2, 0, "FUZZ*C", "\n1057 "},
    {2, kPosition, "nmea", "GGA,"},
};
// Seed 1 is looked for in the navigation file, whose name t_ephemerisHub starts with "BRDC".
constexpr t_path kZeboPaths[] = {
    {0, kVersion3, "FUZZ*O*", "\n> "},
    {0, kPosition, "nmea", "GGA,"},
    {1, 0, "BRDC*", "\nG"},
    {2, kVersion3, "FUZZ*O*", "\n> "},
};
constexpr t_path kRtcm2Paths[] = {{0, kVersion3, "FUZZ*O*", "\n> ", 2}};
// Without a newline in front, "1060 " is also found in the first line of the file.
constexpr t_path kKolmPaths[] = {{0, 0, "FUZZ*C", "1060 "}, {0, kPosition, "nmea", "GGA,"}};
// The reader takes only satellites of GPS and GLONASS.
constexpr t_path kRtnetPaths[] = {{0, 0, "clocks*", "\nAS ", 6}, {0, 0, "orbits*", "\nPG"}};
// Here each seed has a single way, so the seed number and the kind of content go together.
constexpr t_path kRawPaths[] = {
    {0, kVersion3, "DEMO*O*", "\n> "}, {1, kVersion3, "FUZZ*O*", "\n> "}, {2, 0, "FUZZ*C", "1060 "},
    {3, kUpload, "clocks*", "\nAS "},  {4, 0, "FUZZ_*", "any bytes"},
};
// Seeds 0 to 2 share the first way, and seed 0 alone also takes the next three. kLive stands
// without kPosition, as readRinexObservations demands for the skeleton.
constexpr t_path kRinexObservationPaths[] = {
    {0, 0, "report", "Start time:      20", 3},
    {0, kEdit | kVersion3, "edited obs", "\n> "},
    {0, kPosition, "nmea", "GGA,"},
    {0, kLive, "FUZZ*O*", "caster/DEMO"}, // its header, through the skeleton
    {3, kEdit | kVersion3, "edited obs", "\n> "},
};
constexpr t_path kRinexNavigationPaths[] = {
    {0, kEdit, "edited nav", "e+00", 2},
    {0, 0, "report", "Start time:      20"},
    {0, kPosition, "nmea", "GGA,"},
};
// kCombine is what makes readAntex stream corrections; without it the stream is empty.
constexpr t_path kAntexPaths[] = {
    {0, kPosition | kLive, "nmea", "GGA,"},
    {0, kCombine | kUpload, "clocks*", "\nAS "},
};
constexpr t_path kCorrectionPaths[] = {{0, 0, "nmea", "GGA,", 2}};

// The options here add to those of a path: rtnet and corr name kUpload and kPosition once, so
// their paths can say 0. The caster entry has no paths, since its reader leaves no files behind.
constexpr t_target kTargets[] = {
    {"rtcm3", readRtcm3, rtcm3Seeds, false, 0, kRtcm3Paths},
    {"ssr", readSsr, ssrSeeds, false, 0, kSsrPaths},
    {"zebo", readZebo, zeboSeeds, false, 0, kZeboPaths},
    {"rtcm2", readRtcm2, rtcm2Seeds, false, 0, kRtcm2Paths},
    {"kolm", readKolm, kolmSeeds, true, 0, kKolmPaths},
    {"rtnet", readRtnet, rtnetSeeds, true, kUpload, kRtnetPaths},
    {"raw", readRaw, rawSeeds, true, 0, kRawPaths},
    {"rnxobs", readRinexObservations, observationSeeds, true, 0, kRinexObservationPaths},
    {"rnxnav", readRinexNavigation, navigationSeeds, true, 0, kRinexNavigationPaths},
    {"antex", readAntex, antexSeeds, true, 0, kAntexPaths},
    {"corr", readCorrections, correctionSeeds, true, kPosition, kCorrectionPaths},
    {"caster", readCasterReply, casterSeeds, true},
};

} // namespace

// The span stays valid for the whole program, as the table and the path arrays it refers to are
// static.
std::span<const t_target> fuzzTargets() {
    return kTargets;
}
