// Navigation files and ephemeris messages against RTKLIB's programs.

#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "corrections/ephemeris.h"
#include "decoders/rtcm3ephemeris.h"
#include "decoders/rtcm3frame.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"
#include "tests/support/process.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

/// By satellite and epoch, the numbers of each record. A blank field is 0.
using t_records = std::map<std::string, std::vector<double>>;

/// Reads the records that we have a decoder for. `system` is that of a file of version 2.
t_records recordsOf(const std::string& text, char system = 0) {
    // Numbers stand in columns of 19 characters, behind an indent of 3 in version 2 and 4 in
    // version 3.
    constexpr std::size_t kWidth = 19;
    const std::size_t indent = system ? 3 : 4;
    // Kept in file order while reading, since the lines that follow belong to the last record
    // opened. If a key occurs twice, the map built at the end keeps the first record.
    std::vector<std::pair<std::string, std::vector<double>>> records;
    // Starts at the end of the header, whose remainder is the first line skipped below. A text
    // without a header makes substr() throw.
    for (const std::string& line : splitLines(text.substr(text.find("END OF HEADER")))) {
        if (line.starts_with("END")) {
            continue;
        }
        // Continuation lines are indented by at least three blanks, whereas a record's first line
        // has its satellite within the first three columns, even a one-digit one in version 2.
        const bool isFirst = !line.starts_with("   ");
        if (isFirst) {
            // Lines of version 2 don't name the system, so the caller has to.
            std::string key(1, system ? system : line[0]);
            for (const std::string_view word : splitWords(columns(line, indent - 3, 22))) {
                // The remainder makes the years of both versions alike: 2024 and 24 both become "
                // 24". Every number takes three places, which gives keys such as "G  2 26 12 20  0
                // 0  0".
                appendInt(key, std::lround(parseDouble(word).value()) % 100, 3);
            }
            records.emplace_back(key, std::vector<double>());
        }
        // On the first line the satellite and epoch stand in place of field 0, so it adds three
        // numbers and each later line four. The second number of the fifth line after it therefore
        // has index 3 + 4 * 4 + 1 = 20.
        for (std::size_t i = isFirst ? 1 : 0; i < 4; ++i) {
            const std::string_view field = columns(line, indent + i * kWidth, kWidth);
            records.back().second.push_back(parseFortranDouble(field).value_or(0.0));
        }
    }
    // Galileo records stay only with 258 in field 20, GPS and GLONASS ones always, and those of
    // other systems never.
    std::erase_if(records, [](const auto& record) {
        const auto& [key, fields] = record;
        return key[0] == 'E' ? fields[20] != 258.0 : key[0] != 'G' && key[0] != 'R';
    });
    return {records.begin(), records.end()};
}

// What RTKLIB's convbin reads from a stream. `start` tells it the approximate date, which the
// messages lack. The output has a fixed name, so another call with the same directory replaces it.
t_records convbinRecords(const t_tempDir& dir, const QString& stream, const ruxTime& start) {
    runProcess("convbin", {"-r", "rtcm3", "-tr", QString::fromStdString(start.datestr('/')),
                           QString::fromStdString(start.timestr(0)), "-v", "3.04", "-n",
                           dir.path("peer.nav"), stream});
    return recordsOf(dir.read("peer.nav"));
}

// Equal sizes, together with each of our keys being found in the peer's records, mean that both
// have the same satellites and epochs.
void expectSameRecords(const t_records& ours, const t_records& theirs) {
    // We write no L2 codes, L2 P flag, transmission time or fit interval, and round the GPS
    // accuracy our own way.
    const std::map<char, std::set<std::size_t>> kNotCompared = {
        {'G', {20, 22, 23, 27, 28}}, {'E', {27}}, {'R', {}}};
    // The GLONASS frame time may count the day or the week.
    constexpr std::size_t kGlonassFrameTime = 2;
    // Without this, two empty sets would pass as equal.
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(ours.size(), theirs.size());
    for (const auto& [key, fields] : ours) {
        ASSERT_TRUE(theirs.contains(key)) << key;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            double mine = fields[i];
            double peers = theirs.at(key).at(i);
            if (key[0] == 'R' && i == kGlonassFrameTime) {
                // A frame time of 259300 s in the week and one of 100 s in the day both become
                // 100.
                mine = std::fmod(mine, kSecondsPerDay);
                peers = std::fmod(peers, kSecondsPerDay);
            }
            if (!kNotCompared.at(key[0]).contains(i)) {
                // The tolerance is relative to our value, so where ours is 0 the peer's must be
                // exactly 0.
                EXPECT_NEAR(mine, peers, 1e-10 * std::abs(mine)) << key << ", field " << i;
            }
        }
    }
}

/// How many records of each system stand in navigation text, or come from a stream's messages.
/// Galileo 36 is in none of the recordings, so it can open a connection unseen.
std::map<char, int> recordsBySystem(const std::string& text) {
    // Counts the lines that don't begin with a blank, which are the first lines of records. Text
    // with a header would have its header lines counted too.
    std::map<char, int> counts;
    for (const std::string& line : splitLines(text)) {
        if (!line.empty() && line[0] != ' ' && !line.starts_with("E36 ")) {
            ++counts[line[0]];
        }
    }
    return counts;
}

std::map<char, int> messagesBySystem(const std::string& stream) {
    // The letters are those that begin the records, so the result can be compared with that of
    // recordsBySystem(). A system that doesn't occur is absent from both maps.
    const std::map<int, char> kSystems = {{kGpsEphemerisMessage, 'G'},
                                          {kGlonassEphemerisMessage, 'R'},
                                          {kGalileoEphemerisMessage, 'E'}};
    t_rtcm3Framer framer;
    framer.append(asBytes(stream));
    std::map<char, int> counts;
    while (const std::optional<t_byteSpan> message = framer.next()) {
        // Observations and other messages are passed over. Repeated ephemerides count each time.
        if (const auto system = kSystems.find(rtcm3MessageNumber(*message));
            system != kSystems.end()) {
            ++counts[system->second];
        }
    }
    return counts;
}

/// The frame that an upload would send for a message; empty for one that is no ephemeris.
std::string encodedAgain(t_byteSpan message, const ruxTime& now) {
    // value() throws if an ephemeris can't be decoded, so a bad one fails the test rather than
    // dropping out unnoticed. `now` settles the full date, of which the messages hold a part.
    switch (rtcm3MessageNumber(message)) {
    case kGpsEphemerisMessage:
        return t_ephGPS(decodeGpsEphemeris(message, now).value(), now).RTCM3();
    case kGlonassEphemerisMessage:
        return t_ephGlo(decodeGlonassEphemeris(message, now).value(), now).RTCM3();
    case kGalileoEphemerisMessage:
        return t_ephGal(decodeGalileoEphemeris(message, now).value(), now).RTCM3();
    default:
        return {};
    }
}

// `name` is both the stream's file and the suffix of the test's name. `start` and `seconds` date
// the replay, and `seconds` also sets how many solutions are expected. `solvable` is false where a
// position can't be had.
struct t_recording {
    const char* name;
    const char* start;
    int seconds;
    bool solvable;
};

// Each test runs once per recording, with a directory of its own.
class NavigationOf : public testing::TestWithParam<t_recording> {
protected:
    void SetUp() override { REQUIRE_TEST_DATA(); }

    static QString stream() { return testData(QString("streams/%1.rtcm3").arg(GetParam().name)); }

    // Writes navigation and observation files in the same version, so that the peer can position
    // from the two together. The assertion leaves this function but not the test that called it.
    void replayAs(int version) const {
        const QString raw = dir.write(
            "raw", rawFileOf(readFile(stream()), "TEST0", "RTCM_3", start, GetParam().seconds));
        const QString tick = version == 3 ? "2" : "0";
        ASSERT_EQ(replay(dir, raw,
                         {{"ephPath", dir.path()},
                          {"ephIntr", "1 day"},
                          {"ephV3", tick},
                          {"rnxPath", dir.path()},
                          {"rnxIntr", "1 day"},
                          {"rnxV3", tick}})
                      .status,
                  0);
    }

    // A recording across midnight gives more than one daily file. merge() doesn't overwrite a key
    // it already has, so a record standing in two files counts once.
    t_records ourRecords(const QString& pattern, char system = 0) const {
        t_records records;
        for (const QString& name : dir.names(pattern)) {
            records.merge(recordsOf(dir.read(name), system));
        }
        return records;
    }

    /// The peer positions from each observation file on its own: it takes a second one for a base.
    void expectSolved() const {
        // Navigation files are all given to each run, since an observation file may need
        // ephemerides filed under another day.
        int numSolutions = 0;
        for (const QString& observations : dir.names("TEST*")) {
            QStringList arguments = {"-p", "0", dir.path(observations)};
            for (const QString& name : dir.names("BRDC*")) {
                arguments << dir.path(name);
            }
            numSolutions += static_cast<int>(std::ranges::count_if(
                splitLines(runProcess("rnx2rtkp", arguments).out),
                [](const std::string& line) { return !line.starts_with('%'); }));
        }
        // Only the first seconds may pass before the ephemerides have come.
        if (GetParam().solvable) {
            // For the recording of 186 s the bound is 176.7, so at least 177 solutions are needed.
            EXPECT_GE(numSolutions, 0.95 * GetParam().seconds);
        } else {
            EXPECT_EQ(numSolutions, 0);
        }
    }

    t_tempDir dir;
    // GetParam() can be used here because GoogleTest sets the parameter before it constructs the
    // fixture.
    const ruxTime start{GetParam().start};
};

TEST_P(NavigationOf, Version3IsWhatThePeerDecodes) {
    replayAs(3);
    expectSameRecords(ourRecords("BRDC*P"), convbinRecords(dir, stream(), start));
    expectSolved();
}

// Version 2 has a file for GPS and another for GLONASS, whose keys can't collide as they begin
// with different letters.
TEST_P(NavigationOf, Version2IsWhatThePeerDecodes) {
    replayAs(2);
    t_records ours = ourRecords("BRDC*N", 'G');
    ours.merge(ourRecords("BRDC*G", 'R'));
    t_records theirs = convbinRecords(dir, stream(), start);
    // The peer's records come from a version 3 file, so Galileo has to be taken out before the
    // comparison.
    std::erase_if(theirs, [](const auto& record) { return record.first[0] == 'E'; });
    expectSameRecords(ours, theirs);
    expectSolved();
}

// The recording is sent in one go, and the client must get as many records of each system as the
// stream has ephemeris messages.
TEST_P(NavigationOf, ThePortCarriesEveryRecordLive) {
    t_scriptedCaster caster;
    const int port = freePort();
    t_process rux(ruxProgram(),
                  ruxArguments(dir, {{"mountPoints", caster.url("TEST0") + " RTCM_3 50 8 no 1"},
                                     {"outEphPort", QString::number(port)}}));
    // Galileo 36 is the satellite that recordsBySystem() leaves out, so the opener can be sent
    // repeatedly without changing the counts.
    t_portClient client(port);
    // Until the program has accepted the client, records pass it by.
    const std::string opener = encodeEphemeris(sampleGalileo(36, currentGPSTime()));
    ASSERT_TRUE(waitUntil([&] {
        caster.send(opener);
        return !client.received().empty();
    }));
    const std::string bytes = readFile(stream());
    caster.send(bytes);
    const std::map<char, int> expected = messagesBySystem(bytes);
    // Exact equality also catches surplus records: the wait then ends without success and the
    // number of bytes received is shown.
    EXPECT_TRUE(waitUntil([&] { return recordsBySystem(client.received()) == expected; }))
        << client.received().size() << " bytes";
    EXPECT_EQ(rux.interrupt().status, 0);
}

// The peer decodes the original stream and the frames we make from its ephemerides, so an error in
// either our decoder or our encoder shows as a difference.
TEST_P(NavigationOf, EncodedAgainIsWhatThePeerDecodes) {
    t_rtcm3Framer framer;
    const std::string bytes = readFile(stream());
    framer.append(asBytes(bytes));
    std::string frames;
    while (const std::optional<t_byteSpan> message = framer.next()) {
        frames += encodedAgain(*message, start);
    }
    // The second call works in a temporary directory of its own, apart from the output of the
    // first.
    expectSameRecords(convbinRecords(dir, dir.write("frames", frames), start),
                      convbinRecords(t_tempDir(), stream(), start));
}

// The last argument names the tests after their recordings. GoogleTest allows letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Recordings, NavigationOf,
    testing::Values(t_recording{"legacy_2009", "2009-12-18T23:07:00", 186, true},
                    t_recording{"msm4_2018_week_change", "2018-07-14T23:50:09", 1134, true},
                    t_recording{"msm7_2024", "2024-08-18T21:14:25", 33, true},
                    t_recording{"one_of_each_2024", "2024-03-13T16:35:45", 1, false}),
    [](const auto& recording) { return recording.param.name; });

// The messages are received 600 s before a week begins. Satellite 1 has its clock time 6600 s
// earlier, still in the old week; satellites 2 and 3 have theirs 600 s and 7800 s later, in the
// new one.
TEST(EphemerisFrames, ThePeerDatesThemRightAcrossTheEndOfAWeek) {
    const t_tempDir dir;
    const ruxTime weekStart(2450, 0.0);
    const ruxTime now = weekStart - 600.0;
    std::string frames;
    int number = 0;
    for (const ruxTime& toc : {weekStart - 7200.0, weekStart, weekStart + 7200.0}) {
        ++number;
        frames += t_ephGPS(sampleGps(number, toc), now).RTCM3() +
                  t_ephGal(sampleGalileo(number, toc), now).RTCM3() +
                  t_ephGlo(sampleGlonass(number, toc + 20.0), now).RTCM3();
    }
    const QString raw = dir.write("raw", rawFileOf(frames, "EPH", "RTCM_3", now, 1));
    ASSERT_EQ(replay(dir, raw, {{"ephPath", dir.path()}, {"ephV3", "2"}}).status, 0);

    const t_records ours = recordsOf(dir.read("BRDC*"));
    // Three times for each of three systems.
    EXPECT_EQ(ours.size(), 9U);
    // The start of week 2450 is 20 December 2026. A date in the wrong week would give another key,
    // even if the peer made the same mistake.
    EXPECT_TRUE(ours.contains("G  2 26 12 20  0  0  0"));
    expectSameRecords(ours, convbinRecords(dir, dir.write("frames", frames), now));
}

// Of 36 equal messages, 3 are reported one by one and the other 33 as a count at the end.
TEST(EphemerisFrames, OfNoSatelliteAreSaidForTheirStreamAFewTimesAndCountedAtTheEnd) {
    const t_tempDir dir;
    const ruxTime now("2024-08-18T10:00:00");
    std::string frames;
    for (int i = 0; i < 36; ++i) {
        frames += encodeEphemeris(sampleGalileo(40, now));
    }
    const QString raw = dir.write("raw", rawFileOf(frames, "GAL", "RTCM_3", now, 6));
    // Ends in a newline and so doesn't match the line with the count, where a comma follows the
    // 40.
    const std::string said = "GAL: Wrong Galileo Satellite Number 40\n";
    const std::string counted = "GAL: Wrong Galileo Satellite Number 40, 33 messages like it "
                                "skipped since the last report\n";
    // Into the log, or without one onto standard error.
    for (const bool withLog : {true, false}) {
        t_keys keys = {{"ephPath", dir.path()}};
        if (withLog) {
            keys.emplace_back("logFile", dir.path("log"));
        }
        const t_processResult result = replay(dir, raw, keys);
        ASSERT_EQ(result.status, 0) << result.err;
        // The log's name takes its date from the replayed data, not from the day the test runs.
        const std::string messages = withLog ? dir.read("log_240818") : result.err;
        EXPECT_EQ(countOf(messages, said), 3) << messages;
        EXPECT_EQ(countOf(messages, counted), 1) << messages;
    }
}

} // namespace
