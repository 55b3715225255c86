/*
 * Builds the starting inputs of the fuzz targets, nearly all from the one scene. Small functions
 * write the scene in one format for one time, overTime joins their results for the blocks of a
 * stream, and the functions at the end collect these and add recordings from the test data. Some
 * seeds are output of the program itself: they come from a t_run whose files are read back before
 * another run empties the folder. Two of the lists are also used by index from other functions, so
 * their order counts.
 */
#include "bench/fuzz/seeds.h"

#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "bench/fuzz/run.h"
#include "corrections/ssrstream.h"
#include "decoders/rtcm2frame.h"
#include "output/rnxheaderline.h"
#include "tests/support/rinextext.h"
#include "tests/support/rtnettext.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/simulator.h"
#include "tests/support/ssrframes.h"
#include "tests/support/testdata.h"
#include "tests/support/zeboframes.h"

#include <QDir>

#include <numeric>

namespace {

/// The parts for the times of all blocks of a stream, one after the other.
template <typename Part>
std::string overTime(const Part& part) {
    // The part is called with the times 0, 10, 20 and 30 s after the start, the same times at
    // which t_run::streams hands over its blocks.
    std::string bytes;
    for (int i = 0; i < kNumBlocks; ++i) {
        bytes += part(timeOfBlock(i));
    }
    return bytes;
}

const std::vector<t_obs>& epochAt(const ruxTime& time) {
    // Turns a time back into its block: 20 s after the start gives 2. Rounding absorbs small
    // errors of the subtraction, and at throws for a time outside the four blocks.
    return scene().epochs.at(std::lround((time - timeOfBlock(0)) / kBlockSeconds));
}

t_seeds withRecordings(t_seeds seeds, const QString& folder, const QStringList& patterns) {
    // Takes whole files; writeSeeds shortens them later. Where no file matches, the seeds come
    // back as they were.
    for (const QFileInfo& file : QDir(testData(folder)).entryInfoList(patterns)) {
        seeds.push_back(readFile(file.filePath()));
    }
    return seeds;
}

t_sceneFiles writeScene(std::uint8_t options) {
    // kPosition is added because only with it does streams hand over DEMO's observations, and
    // without those there would be no observation file to read back.
    const t_run run(options | kPosition);
    const std::string position =
        rnxLine("  4180000.0000   660000.0000  4756600.0000", "APPROX POSITION XYZ");
    // Few types, so that all epochs fit into a seed.
    run.dir().write("DEMO.SKL", run.has(kVersion3)
                                    ? rnxHeader(3.01,
                                                {"G    4 C1C L1C C2P L2P", "R    4 C1C L1C C2P L2P",
                                                 "E    4 C1  L1  C5  L5"},
                                                300.0, position)
                                    : rnxHeader(2.11, {"     5    C1    L1    P2    L2    S1"},
                                                300.0, position));
    // The fuzzed stream gets no bytes, so the files hold the scene alone.
    run.streams("RTCM_3", {});
    // The contents are copied out here, as the folder is emptied when the next run begins.
    return {run.dir().read("DEMO*O"), run.dir().read("BRDC*P"), run.dir().read("SSR*C")};
}

std::string zeboEpoch(const ruxTime& time) {
    // Every epoch of the scene must have at least this many observations, because first does not
    // check the length.
    constexpr int kNumRecords = 5;
    std::string records;
    for (const t_obs& obs : std::span(epochAt(time)).first(kNumRecords)) {
        // Each record is 736 bytes, so a frame carries 3680. Bytes that are not set below stay
        // zero.
        std::string image(736, 0);
        putImage(image, 21, obs.satSys);
        putImage(image, 24, obs.satNum);
        putImage(image, 32, obs.GPSWeek);
        putImage(image, 40, obs.GPSWeeks);
        putImage(image, 80, obs.measValues);
        records += image;
    }
    return zeboEpochFrame(kNumRecords, records);
}

// Writes the two header words and then the data, three bytes to a word. The data must already fill
// whole words.
std::string rtcm2Words(const rtcm2::RTCM2packet& packet) {
    t_bitWriter header;
    // The top byte is the preamble 0x66, then come six bits of type and ten of station number,
    // left at 0. Type 18 gives the bytes 66 48 00.
    header.writeUnsigned(0x66 << 16 | packet.msgType << 10, 24);
    // Thirteen bits of Z-count lead, and the number of data words starts at bit 3; the bits
    // between and below stay 0. A count of 1000 with 5 words gives 1F 40 28.
    header.writeUnsigned(packet.modZCount << 11 | packet.nDataWords() << 3, 24);
    return std::string(header.bytes().begin(), header.bytes().end()) +
           std::string(packet.data.begin(), packet.data.end());
}

/// Observations (18, 19) or corrections (20, 21) of two satellites on both bands: corrections of
/// fewer are not used.
std::string rtcm2Epoch(int phaseType, const ruxTime& time) {
    // The time within the hour in units of 0.6 s: 60 s give 100. Multiplying first keeps the
    // division in whole numbers, which rounds down, so 10 s give 16. The largest value, 5998, fits
    // the header's 13 bits.
    const int zCount = static_cast<int>(time.daysec()) % 3600 * 10 / 6;
    std::string words;
    for (const int type : {phaseType, phaseType + 1}) {
        for (const int band : {0, 1}) {
            // Three bytes for the message, with the band in the top bit, and then six for each
            // satellite. Two satellites make 15 bytes, which is 5 whole words.
            std::vector<std::uint8_t> data = {static_cast<std::uint8_t>(band << 7), 0, 0};
            for (const t_ephPtr& eph : std::span(scene().ephemerides).first(2)) {
                // The number has five bits, so satellite 32 is sent as 0. Satellite 7 on the
                // second band gives 64 + 7 = 71.
                const auto id = static_cast<std::uint8_t>(band << 6 | eph->prn().number % 32);
                data.insert(data.end(), {id, 0, static_cast<std::uint8_t>(eph->IOD()), 1, 2, 3});
            }
            words += rtcm2Words({type, zCount, data});
        }
    }
    return words;
}

/// Two epochs with an event between them that holds the rarer header records.
std::string observationsWithEvent(double version) {
    // Both versions list code, phase, code, phase. The four values of the satellite below follow
    // that order and must change with it.
    const std::vector<std::string> types = {isRnxV3(version) ? "G    4 C1C L1C C2P L2P"
                                                             : "     4    C1    L1    P2    L2"};
    const std::string records = rnxHeader(
        version, types, 30.0,
        rnxLine("G   10   1 L1C", "SYS / SCALE FACTOR") + rnxLine("   100", "OBS SCALE FACTOR") +
            rnxLine("     1     2     1   G07", "WAVELENGTH FACT L1/2") +
            rnxLine("G L1C  0.25000", "SYS / PHASE SHIFT") +
            rnxLine("  1.5  0.1  0.2", "ANTENNA: DELTA X/Y/Z"));
    const t_rnxSat sat = {{'G', 7}, {{2.2e7}, {1.1e8, 1, 7}, {2.2e7}, {9e7}}};
    std::string text = rnxHeader(version, types) + rnxEpochText(version, 0.0, {sat});
    // The event has to announce exactly as many lines as follow it, so they are counted from the
    // text; otherwise a reader would look for the second epoch in the wrong place.
    appendRnxHeaderEvent(text, countOf(records, "\n"), version);
    return text + records + rnxEpochText(version, 30.0, {sat});
}

/// The scene's corrections with orbits, clocks, accuracies and high-rate clocks in messages of
/// their own, and code biases.
std::string separateCorrections(const ruxTime& time) {
    static const t_madeUpStation station("GRE");
    std::string bytes;
    for (const char system : {'G', 'R'}) {
        // Filled once for each system and encoded four times with only the content changed, so
        // that the four messages agree in epoch and satellites. Both systems together give eight,
        // and the biases follow as the ninth.
        ClockOrbit message = station.corrections(system, time);
        for (const e_ssrContent content : {e_ssrContent::orbit, e_ssrContent::clock,
                                           e_ssrContent::ura, e_ssrContent::highRateClock}) {
            message.header.messageType.content = content;
            bytes += MakeClockOrbit(message);
        }
    }
    const t_ssrHeader biases = {{'G', e_ssrContent::codeBias}, ssrEpochTime('G', time)};
    // The number is used under 'G', so the scene's first ephemeris must be of a GPS satellite.
    // zeboSeeds relies on this too.
    const int satellite = scene().ephemerides.front()->prn().number;
    return bytes + MakeBias({biases, {{satellite, {{0, 0.25F}, {11, -1.5F}}}}});
}

std::string kolmEpoch(const ruxTime& time) {
    std::string text;
    for (const t_ephPtr& eph : scene().ephemerides) {
        // The speed of light turns the clock from seconds into metres: 1e-5 s is written as
        // 2997.925. The result of position is dereferenced, so the ephemeris must give a position
        // at this time.
        text += formatText("%d %.1f %s %d 0.5 -0.25 1.0 %.3f 0.001 0 0\n", time.mjd(),
                           time.daysec(), eph->prn().toString().c_str(), eph->IOD(),
                           eph->position(time)->clock * t_CST::c);
    }
    return text;
}

std::string rtnetEpoch(const ruxTime& time) {
    return sampleRtnetEpoch(*scene().ephemerides.front(), time);
}

/// A recording of a stream's epochs, each in a block of its time behind the ephemerides, which a
/// stream started after the first of them would not see.
std::string recordingOf(const char* format, std::string (*epoch)(const ruxTime& time)) {
    return std::string(kRawFileStart) + overTime([&](const ruxTime& time) {
               return rawBlock(time, "DEMO", "RTCM_3", scene().stationFrames) +
                      rawBlock(time, "FUZZ", format, epoch(time));
           });
}

std::string antenna(std::string_view name) {
    std::string text = rnxLine("", "START OF ANTENNA") + rnxLine(name, "TYPE / SERIAL NO");
    // Each frequency is opened and closed with the same name, and the antenna is closed only after
    // both.
    for (const char* frequency : {"   G01", "   G02"}) {
        text += rnxLine(frequency, "START OF FREQUENCY") +
                rnxLine("    279.00      0.00   2319.50", "NORTH / EAST / UP") +
                rnxLine(frequency, "END OF FREQUENCY");
    }
    return text + rnxLine("", "END OF ANTENNA");
}

} // namespace

const t_sceneFiles& sceneFiles() {
    // Only the first call runs the program. Later ones return the stored texts and leave folder
    // and settings alone.
    static const t_sceneFiles files = writeScene(kVersion3);
    return files;
}

t_seeds rtcm3Seeds() {
    const t_simulator simulator({.systems = "GRESJC"});
    t_seeds seeds = {scene().stationFrames + scene().observationFrames[0],
                     simulator.stream(timeOfBlock(0))};
    // One seed for each of the seven MSM types, over all blocks, so that the fuzzer need not find
    // the message numbers by itself. The older messages follow in the same way.
    for (int type = 1; type <= 7; ++type) {
        seeds.push_back(overTime(
            [type](const ruxTime& time) { return encodeMsm(epochAt(time), {.type = type}); }));
    }
    for (int type = 1; type <= 4; ++type) {
        seeds.push_back(overTime(
            [type](const ruxTime& time) { return encodeLegacy(epochAt(time), {.type = type}); }));
    }
    return withRecordings(seeds, "streams", {"*.rtcm3"});
}

t_seeds ssrSeeds() {
    const auto& frames = scene().correctionFrames;
    t_seeds seeds = {std::accumulate(frames.begin(), frames.end(), std::string()),
                     scene().stationFrames + frames[0]};
    // Has to stay the third seed, since correctionSeeds takes it with at(2).
    seeds.push_back(overTime(separateCorrections));
    return withRecordings(seeds, "streams", {"ssr*", "one_of_each*"});
}

t_seeds zeboSeeds() {
    const std::string ephemeris = zeboEphemerisFrame(
        sampleGps(scene().ephemerides.front()->prn().number, timeOfBlock(0) + 16.0));
    // The single epoch has to stay third, since rawSeeds takes it by its index. The first seed
    // puts the ephemeris ahead of the epochs that need it.
    return {ephemeris + overTime(zeboEpoch), ephemeris, zeboEpoch(timeOfBlock(0))};
}

t_seeds rtcm2Seeds() {
    std::string stationWords;
    for (const int type : {3, 22, 23, 24}) {
        // The lengths are multiples of three, for whole words: 12 bytes make 4 words for type 3,
        // and 18 make 6 for the others. Every byte is just the filler 21.
        stationWords += rtcm2Words({type, 0, std::vector<std::uint8_t>(type == 3 ? 12 : 18, 21)});
    }
    // bind_front fixes the type and leaves a function of the time for overTime. 18 gives messages
    // 18 and 19, and 20 gives 20 and 21.
    t_seeds seeds = {stationWords + overTime(std::bind_front(rtcm2Epoch, 18)),
                     stationWords + overTime(std::bind_front(rtcm2Epoch, 20))};
    for (const std::string& recording : withRecordings({}, "streams", {"*.rtcm2"})) {
        // The framer takes the packets out of the recording, and rtcm2Words writes them again in
        // the form of the made-up seeds. A recording without a packet leaves an empty seed, which
        // checkSeeds reports.
        rtcm2::t_framer framer;
        framer.append(asBytes(recording));
        std::string& words = seeds.emplace_back();
        while (const auto packet = framer.getPacket()) {
            words += rtcm2Words(*packet);
        }
    }
    return seeds;
}

t_seeds kolmSeeds() {
    return {overTime(kolmEpoch)};
}

t_seeds rtnetSeeds() {
    t_seeds seeds;
    // One seed for each satellite, so that every system of the scene is covered by a short input.
    for (const t_ephPtr& eph : scene().ephemerides) {
        seeds.push_back(
            overTime([&eph](const ruxTime& time) { return sampleRtnetEpoch(*eph, time); }));
    }
    return seeds;
}

t_seeds rawSeeds() {
    const ruxTime start = timeOfBlock(0);
    const std::string head =
        std::string(kRawFileStart) + rawBlock(start, "DEMO", "RTCM_3", scene().stationFrames);
    // The head gives the ephemerides before the block under test. The last seed ends with a second
    // whole head, so the text that starts a file also turns up in the middle of one.
    t_seeds seeds = {readFile(sourceFile("examples/demo.raw")),
                     head + rawBlock(start, "FUZZ", "ZEBO", zeboSeeds()[2]),
                     recordingOf("KOLM2ASCII", kolmEpoch), recordingOf("RTNET", rtnetEpoch),
                     head + rawBlock(start, "FUZZ", "ZERO", "any bytes") + head};
    for (const std::string& recording : withRecordings({}, "streams", {"*.rtcm2"})) {
        seeds.push_back(rawFileOf(recording, "FUZZ", "RTCM_2", start, 200));
    }
    return seeds;
}

t_seeds observationSeeds() {
    // writeScene(0) has no kVersion3 and so adds the scene in version 2.11 to the version 3 file
    // of sceneFiles.
    return withRecordings({sceneFiles().obs, writeScene(0).obs, observationsWithEvent(2.11),
                           observationsWithEvent(3.04)},
                          "rinex", {"*.??o", "*O.rnx"});
}

/// The scene's GPS ephemerides, edited into version 2.
t_seeds navigationSeeds() {
    // Fetched before the run below is made, because a first call after it would empty that run's
    // folder.
    const std::string& nav = sceneFiles().nav;
    // With kEdit and no kPosition batch goes to the editor, and without kVersion3 the version is
    // 2.
    const t_run run(kEdit);
    // Cuts the text before the first GLONASS record. The search starts at the end of the header,
    // so that a header line with an R in front does not count, and adding 1 keeps the line break
    // of the last GPS record. If there were no such record, npos + 1 would be 0 and the text
    // empty.
    run.batch(sceneFiles().obs, nav.substr(0, nav.find("\nR", nav.find("END OF HEADER")) + 1), {});
    return withRecordings({sceneFiles().nav, run.dir().read("edited nav")}, "rinex",
                          {"*.??[ng]", "*N.rnx"});
}

t_seeds antexSeeds() {
    // The type takes 20 columns, with the serial number behind it. The blanks are therefore
    // needed: they put the satellite's number into column 21. The first antenna has a type only.
    return {antenna("FUZZ            NONE") +
            antenna("BLOCK IIF           " + scene().ephemerides.front()->prn().toString())};
}

t_seeds correctionSeeds() {
    const t_run run(0);
    // Decodes the separate messages as stream FUZZ, so that the program itself writes them as a
    // correction file. The temporary list lives until the statement ends, which keeps the bytes
    // valid for the call.
    run.streams("RTCM_3", ssrSeeds().at(2));
    // sceneFiles must have been called before this function, as LLVMFuzzerInitialize does. A first
    // call here would empty the folder before FUZZ's file is read.
    return {sceneFiles().corrections, run.dir().read("FUZZ*C")};
}

t_seeds casterSeeds() {
    const std::string table =
        "STR;FUZZ0;Town;RTCM 3;1004(1);2;GPS;NET0;DEU;50.1;8.7;0;0;;;B;N;;\r\n"
        "NET;NET0;Agency;B;N;http://caster;http://caster/skeletons;none\r\n";
    // Replies of several protocols and a position sentence. In the chunked reply 4 is the length
    // of "data", x=1 is an extension of the chunk's size line, and the chunk of size 0 ends the
    // body. The first reply has a second status line behind the proxy's header.
    return withRecordings(
        {"HTTP/1.0 200 OK\r\nVia: proxy\r\n\r\nICY 200 OK\r\n\r\ndata",
         "SOURCETABLE 200 OK\r\nContent-Length: 140\r\n\r\n" + table + "ENDSOURCETABLE\r\n",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=1\r\ndata\r\n0\r\n\r\n",
         "RTSP/1.0 200 OK\r\nSession: 12;timeout=60\r\nTransport: RTP;server_port=2101\r\n\r\n",
         ggaString("50.1", "8.7", "100.0").toStdString() + "\r\n"},
        "streams", {"sourcetable*"});
}
