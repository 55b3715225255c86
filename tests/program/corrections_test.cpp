// Correction streams come in, and orbits, clocks and ephemerides go out.

#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "corrections/ssrstream.h"
#include "decoders/rtcm3ephemeris.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"
#include "tests/support/esbccorrections.h"
#include "tests/support/process.h"
#include "tests/support/rtnettext.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/ssrframes.h"
#include "tests/support/testdata.h"

namespace {

// Read by the two tests of orbits and clocks sent apart, one of which looks at the correction file
// and the other at the port. Both call REQUIRE_TEST_DATA() before they open it.
constexpr const char* kOrbitAndClockApart = "streams/ssr_orbit_and_clock_apart.rtcm3";

/// The number of lines of orbits and of clocks, of GPS and of GLONASS.
std::vector<int> lineCounts(const std::string& text) {
    // The leading newline ties a number to the start of a line, so that the same digits within a
    // line don't count. A match on the very first line of the text would be missed, as no newline
    // precedes it. The order of the four counts has to stay that of satelliteCounts(), since the
    // tests compare the two vectors element by element.
    return {countOf(text, "\n1057 "), countOf(text, "\n1058 "), countOf(text, "\n1063 "),
            countOf(text, "\n1064 ")};
}

/// What lineCounts() should find for the messages of a stream.
std::vector<int> satelliteCounts(const std::string& stream) {
    // Sums the satellites by message number, because a message yields one line for each of its
    // satellites: two 1057 messages with 30 and 2 satellites stand for 32 lines.
    std::map<int, int> counts;
    for (const t_ssrMessage& message : ssrMessagesOf(stream)) {
        // Throws if the message holds something other than a ClockOrbit, so a stream with bias
        // messages can't be counted here.
        const auto& [header, sats] = std::get<ClockOrbit>(message);
        counts[header.messageType.number()] += static_cast<int>(sats.size());
    }
    // at() throws for a number that never came. A recording without one of the four types thus
    // fails the test instead of comparing zero with zero.
    return {counts.at(1057), counts.at(1058), counts.at(1063), counts.at(1064)};
}

/// The frames of a stream, moved in time so that the first epoch of GPS and of GLONASS messages is
/// `time`.
std::string redated(const std::string& stream, const ruxTime& time) {
    t_rtcm3Framer framer;
    framer.append(asBytes(stream));
    std::string frames;
    // One shift for each system, as GPS epochs count the seconds of the week and the others here
    // those of the day.
    std::map<char, int> shifts;
    while (const auto bytes = framer.next()) {
        if (const auto message = GetClockOrbitBias(*bytes)) {
            auto co = std::get<ClockOrbit>(*message);
            const char system = co.header.messageType.system;
            const int period = system == 'G' ? kSecondsPerWeek : kSecondsPerDay;
            // try_emplace() keeps the shift of a system's first message and ignores the ones
            // worked out later. All messages of the system move by the same amount, which
            // preserves the time between them.
            const int shift =
                shifts.try_emplace(system, ssrEpochTime(system, time) - co.header.epochTime)
                    .first->second;
            // The remainder of a negative number is negative in C++, hence the second turn through
            // the period. With a period of 86400, epoch 10 and shift -20 give -10, then 86390.
            co.header.epochTime = ((co.header.epochTime + shift) % period + period) % period;
            frames += MakeClockOrbit(co);
        } else {
            // Frames that GetClockOrbitBias() doesn't take keep their content and their place in
            // the stream.
            frames += makeRtcm3Frame(*bytes);
        }
    }
    return frames;
}

// An entry for the "mountPoints" key. Name and format are what the tests vary; the rest is the
// same for all streams.
QString streamEntry(const t_scriptedCaster& caster, const QString& name, const QString& format) {
    return caster.url(name) + ' ' + format + " 50.0 8.0 no 1";
}

// Replays the recording into a correction file and expects one line per satellite of each orbit
// and clock message.
TEST(SsrRecordings, OrbitsAndClocksSentApartAllReachTheFile) {
    REQUIRE_TEST_DATA();
    const t_tempDir dir;
    const std::string stream = readFile(testData(kOrbitAndClockApart));
    const QString raw =
        dir.write("raw", rawFileOf(stream, "SSR", "RTCM_3", ruxTime("2018-08-10T22:37:58"), 78));
    EXPECT_EQ(replay(dir, raw, {{"corrPath", dir.path()}}).status, 0);
    // The file name is made of the stream's name, the day of the year, a 0 and the year: 10 August
    // 2018 is day 222.
    EXPECT_EQ(lineCounts(dir.read("SSR2220.18C")), satelliteCounts(stream));
}

// The live counterpart of the file test. The program reads from a scripted caster and a client
// listens at its correction port.
TEST(SsrRecordings, OrbitsAndClocksSentApartAllReachThePort) {
    REQUIRE_TEST_DATA();
    const t_tempDir dir;
    const std::string stream = readFile(testData(kOrbitAndClockApart));
    t_scriptedCaster caster;
    const int port = freePort();
    t_process rux(ruxProgram(),
                  ruxArguments(dir, {{"mountPoints", streamEntry(caster, "SSR", "RTCM_3")},
                                     {"corrPort", QString::number(port)},
                                     {"corrTime", "0"}}));
    t_portClient client(port);
    // Until the program has accepted the client, lines pass it by.
    ASSERT_TRUE(waitUntil([&] {
        // lineCounts() doesn't look for 1062, so however many of these it takes to see the client
        // connected, the counts below aren't disturbed.
        caster.send(redated(ssrFrame(1062, 0), currentGPSTime()));
        return !client.received().empty();
    }));
    // The messages tell the second of the week or day but not the date, and the recording is from
    // 2018. Its epochs are moved to the present because a live program goes by the current time.
    caster.send(redated(stream, currentGPSTime()));
    const std::vector<int> expected = satelliteCounts(stream);
    // Lines trickle in, so the counts are compared until they agree. A surplus line makes the wait
    // fail as well, since the counts can then never become equal.
    EXPECT_TRUE(waitUntil([&] { return lineCounts(client.received()) == expected; }));
    EXPECT_EQ(rux.interrupt().status, 0);
}

// 25 June 2020 is day 177, hence the name of the file read below.
TEST(SsrRecordings, AnIndependentEncodersMessagesGiveTheLinesTheyWereMadeFrom) {
    REQUIRE_TEST_DATA();
    const t_tempDir dir;
    const QString raw = unpackedTestData("esbc/esbc_00-02.raw.gz", dir);
    EXPECT_EQ(replay(dir, raw, {{"corrPath", dir.path()}, {"corrTime", "0"}}).status, 0);
    expectEsbcCorrections(splitLines(dir.read("SSR1770.20C")), 0.001, dir);
}

// A single block holds an ephemeris frame and then the GPS and GLONASS messages of one epoch. No
// later block follows that could push the set out, so it has to be written when the input ends.
TEST(SsrReplay, ASetBehindAFrameOfAnotherMessageIsFiledAlsoFromTheLastBlock) {
    const t_tempDir dir;
    const ruxTime time("2024-03-13T16:35:45");
    const std::string block = ephemerisFrameWithSsrStartInside() +
                              ssrFrame(1060, ssrEpochTime('G', time), true) +
                              ssrFrame(1066, ssrEpochTime('R', time));
    const QString raw =
        dir.write("raw", std::string(kRawFileStart) + rawBlock(time, "SSR", "RTCM_3", block));
    EXPECT_EQ(replay(dir, raw, {{"corrPath", dir.path()}}).status, 0);
    const std::string text = dir.read("SSR*");
    // The second of the week for Wednesday 16:35:45 is 3 * 86400 + 16 * 3600 + 35 * 60 + 45 =
    // 318945. The GLONASS line must show it too, although its message counts time differently.
    EXPECT_EQ(countOf(text, "\n1060 2 2305 318945.0 G05 "), 1) << text;
    EXPECT_EQ(countOf(text, "\n1066 2 2305 318945.0 R05 "), 1) << text;
}

// The first replay reads steps 0 to 3 twice, the second appends steps 2 to 5. What must remain is
// steps 0 to 5, once each and in order.
TEST(SsrReplay, FilesEachCorrectionOnceAndInOrderFromJoinedRecordingsAndAppends) {
    const t_tempDir dir;
    const ruxTime start("2024-03-13T16:35:45");
    constexpr int kStepSec = 5;
    // Each step an orbit and a clock of one time, in a block of its own.
    const auto recording = [&start](int firstStep, int steps) {
        // Every recording brings its own file start, so two of them joined have one in the middle,
        // as concatenated files do.
        std::string raw(kRawFileStart);
        for (int step = firstStep; step < firstStep + steps; ++step) {
            const ruxTime time = start + step * kStepSec;
            const int epoch = ssrEpochTime('G', time);
            raw += rawBlock(time, "SSR", "RTCM_3",
                            ssrFrame(1057, epoch, true) + ssrFrame(1058, epoch));
        }
        return raw;
    };
    const t_keys keys = {
        {"corrPath", dir.path()}, {"rnxAppend", "2"}, {"logFile", dir.path("log")}};
    EXPECT_EQ(replay(dir, dir.write("raw", recording(0, 4) + recording(0, 4)), keys).status, 0);
    // The raw file is replaced but the correction file stays in the directory, so steps 2 and 3
    // meet lines that are already there.
    EXPECT_EQ(replay(dir, dir.write("raw", recording(2, 4)), keys).status, 0);

    std::vector<std::string> expected;
    for (int step = 0; step < 6; ++step) {
        const double seconds = (start + step * kStepSec).gpssec();
        // Within a step the orbit comes before the clock, as it was sent. This makes 12 heads for
        // the 6 steps.
        for (const int type : {1057, 1058}) {
            expected.push_back(formatText("%d 2 2305 %.1f G05", type, seconds));
        }
    }
    std::vector<std::string> heads;
    for (const std::string& line : splitLines(dir.read("SSR*"))) {
        const std::vector<std::string_view> words = splitWords(line);
        // Leaves out lines that start with '!' and those too short to carry a correction behind
        // the five words of the head.
        if (!line.starts_with('!') && words.size() > 5) {
            // The words are views into `line`, so the difference of the pointers is the length up
            // to the end of the fifth word. The spacing between the words is kept and compared
            // too.
            heads.push_back(line.substr(0, words[4].data() + words[4].size() - line.data()));
        }
    }
    EXPECT_EQ(heads, expected);
    const std::string log = dir.read("log*");
    EXPECT_THAT(log, testing::HasSubstr("SSR: old or repeated correction(s)"));
    EXPECT_THAT(log, testing::HasSubstr("SSR: correction(s) not later than the last of the file"));
}

/// A raw stream file with the blocks of its RTNet station cut to a size.
std::string withRtnetBlocksOf(std::string_view file, std::size_t size) {
    // Rebuilds the file block by block. `size` must be greater than 0, or the inner loop would not
    // advance. The views in the loop point into the caller's text, which has to outlive the call.
    std::string result(kRawFileStart);
    for (file.remove_prefix(kRawFileStart.size()); file.size() > 1;) {
        // A newline stands before each block's header; searching from position 1 skips it and
        // finds the one that ends the header. The data is then taken by the length in the fourth
        // word, as it may contain newlines itself.
        const std::size_t headerEnd = file.find('\n', 1);
        const std::vector<std::string_view> words = splitWords(file.substr(0, headerEnd));
        const std::string_view data = file.substr(headerEnd + 1, parseInt(words.at(3)).value());
        file.remove_prefix(headerEnd + 1 + data.size());
        // With a size of 61, a block of 150 bytes becomes blocks of 61, 61 and 28 bytes, all with
        // the original time. Blocks of other formats go through whole.
        const std::size_t step = words[2] == "RTNET" ? size : data.size();
        for (std::size_t i = 0; i < data.size(); i += step) {
            result += rawBlock(ruxTime(words[0]), words[1], words[2], data.substr(i, step));
        }
    }
    return result;
}

// The products are made twice, from the recording as it is and from one cut into small blocks, and
// must be the same. RTKLIB's rnx2rtkp then computes the station's position from them.
TEST(RtnetRecording, GivesOrbitAndClockFilesWithWhichAPeerFindsTheStation) {
    REQUIRE_TEST_DATA();
    const t_tempDir dir;
    const auto products = [&dir](const QString& raw) {
        // The empty leading fields name no caster, so the entry yields just the two files.
        const QString entry = ",,,,IGS08,0," + dir.path("o.sp3") + ',' + dir.path("c.clk");
        writeFile(dir.path("rux.conf"), "uploadMountpointsOut=\"" + entry.toStdString() + "\"\n");
        const t_keys keys = {{"uploadSamplSp3", "1"}, {"uploadSamplClkRnx", "30"}};
        EXPECT_EQ(replay(dir, raw, keys).status, 0);
        return dir.read("o.sp3") + dir.read("c.clk");
    };
    const QString raw = unpackedTestData("esbc/esbc_00-02_rtnet.raw.gz", dir);
    const std::string text = products(raw);
    // Two hours with both ends included: 120 minutes give 121 orbit epochs, and 240 steps of 30 s
    // give 241 clocks for a satellite.
    EXPECT_EQ(countOf(text, "\n*  2020"), 121);
    EXPECT_EQ(countOf(text, "\nAS G05"), 241);
    // Cuts of 61 bytes fall in the middle of lines and epochs, so the decoder has to carry the
    // rest over to the next block. Comparing inside EXPECT_TRUE keeps both long texts out of a
    // failure message.
    EXPECT_TRUE(products(dir.write("cut", withRtnetBlocksOf(readFile(raw), 61))) == text);

    const QString antex = unpackedTestData("esbc/igs14.atx.gz", dir);
    const QString conf = dir.write(
        "peer.conf", readFile(testData("esbc/rnx2rtkp.conf")) + "pos1-posmode=ppp-static\n" +
                         ("file-satantfile=" + antex + "\nfile-rcvantfile=" + antex).toStdString());
    const t_processResult peer =
        runProcess("rnx2rtkp", {"-k", conf, "-te", "2020/06/25", "01:55:00",
                                unpackedTestData("esbc/esbc_00-12.obs.gz", dir),
                                unpackedTestData("esbc/esbc.nav.gz", dir), dir.path("o.sp3"),
                                dir.path("c.clk")});
    // An assertion that ends the test, since back() must not be called on an empty list.
    ASSERT_FALSE(peer.out.empty()) << peer.err;
    const std::string last = splitLines(peer.out).back();
    const std::vector<std::string_view> words = splitWords(last);
    // Date and time are the first two words, the coordinates in metres the next three. The last
    // line is used because a static solution improves as observations accumulate.
    const auto [x, y, z] = parseDoubles<3>(std::span(words).subspan(2)).value();
    EXPECT_LT(std::hypot(x - 3582104.769, y - 532590.179, z - 5232755.149), 0.10) << last;
}

// Two casters feed the program, one with ephemerides and one with the engine's epochs. Two more
// receive its uploads, and both of those are restarted midway.
TEST(LiveUpload, OrbitsAndEphemeridesReachTheirCastersAlsoAfterARestart) {
    const t_tempDir dir;
    // Rounded down to a multiple of 16 s, the step in which a GPS ephemeris message gives its
    // clock time: 318951 becomes 318944. Other times would not survive the encoding.
    const ruxTime now(currentGPSTime().gpsw(), std::floor(currentGPSTime().gpssec() / 16) * 16);
    const std::string gpsFrame = encodeEphemeris(sampleGps(5, now, 11));
    t_scriptedCaster ephemerides(
        t_scriptedCaster::answer(kIcyOk + gpsFrame + encodeEphemeris(sampleGlonass(3, now))));
    t_scriptedCaster engine;
    t_scriptedCaster ssrCaster;
    t_scriptedCaster ephCaster;
    writeFile(dir.path("rux.conf"),
              formatText("uploadMountpointsOut=\"127.0.0.1,%d,SSR,one,IGS08,0,,\"\n"
                         "mountPoints=%s, %s\n",
                         ssrCaster.port(), qPrintable(streamEntry(ephemerides, "EPH", "RTCM_3")),
                         qPrintable(streamEntry(engine, "ENGINE", "RTNET"))));
    t_process rux(ruxProgram(),
                  ruxArguments(dir, {{"uploadEphHost", "127.0.0.1"},
                                     {"uploadEphPort", QString::number(ephCaster.port())},
                                     {"uploadEphMountpoint", "BRDC"},
                                     {"uploadEphPassword", "two"}}));

    // Made from the same GPS ephemeris that the first caster sends, so the corrections formed from
    // it refer to an ephemeris the program has.
    const std::string epoch = sampleRtnetEpoch(t_ephGPS(sampleGps(5, now, 11), now), now);
    // Sends the epoch again on every try, since what the program gets before its upload is
    // connected may lead to nothing. Connections are counted from 0 for each caster.
    const auto bothUpload = [&](int connection) {
        return waitUntil([&] {
            engine.send(epoch);
            return messageNumbersOf(ssrCaster.uploaded(connection)).size() >= 2 &&
                   messageNumbersOf(ephCaster.uploaded(connection)).size() >= 2;
        });
    };
    ASSERT_TRUE(bothUpload(0));
    for (t_scriptedCaster* caster : {&ssrCaster, &ephCaster}) {
        caster->shutDown();
        caster->restart();
    }
    // Connection 1 exists only if the program has come back by itself after the casters went away.
    ASSERT_TRUE(bothUpload(1));
    EXPECT_EQ(rux.interrupt().status, 0);
    for (const int connection : {0, 1}) {
        // The login must be repeated in full on the second connection. Different passwords and
        // mountpoints show that the two uploads don't mix up their settings.
        EXPECT_THAT(ssrCaster.received(connection), testing::StartsWith("SOURCE one /SSR\r\n"));
        EXPECT_THAT(ephCaster.received(connection), testing::StartsWith("SOURCE two /BRDC\r\n"));
    }
    EXPECT_EQ(messageNumbersOf(ssrCaster.uploaded()).front(), 1060);

    const std::string time = now.timestr(0);
    // convbin needs an approximate time, as the messages don't carry a complete date.
    runProcess("convbin",
               {"-r", "rtcm3", "-tr", now.datestr('/').c_str(), time.c_str(), "-v", "3.04", "-n",
                dir.path("nav"), dir.write("eph.rtcm3", ephCaster.uploaded())});
    EXPECT_THAT(dir.read("nav"), testing::HasSubstr("\nG05 " + now.datestr(' ')));
    // Checked by satellite alone: GLONASS epochs are in UTC, so the date may differ from that of
    // `now` around midnight.
    EXPECT_THAT(dir.read("nav"), testing::HasSubstr("\nR03 "));
}

} // namespace
