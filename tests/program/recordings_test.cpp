// Real streams, replayed to RINEX and compared with what RTKLIB makes of the same bytes.

#include "decoders/observation.h"
#include "decoders/rtcm3frame.h"
#include "output/rnxobsfile.h"
#include "support/numbertext.h"
#include "tests/support/process.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr double kTolerance = 0.0011; // both files are rounded to 0.001

struct t_recording {
    const char* file;
    const char* start;
    int seconds;
    std::size_t epochs;
    bool beidouInGpsTime = false;

    bool isRtcm2() const { return std::string_view(file).ends_with("rtcm2"); }
    std::string bytes() const { return readFile(testData(QString("streams/") + file)); }
};

void PrintTo(const t_recording& recording, std::ostream* out) {
    *out << recording.file;
}

const t_recording kLegacy = {"legacy_2009.rtcm3", "2009-12-18T23:07:00", 186, 186};
const t_recording kMsm4 = {"msm4_2018_week_change.rtcm3", "2018-07-14T23:50:09", 1134, 1134};
const t_recording kOneOfEach = {"one_of_each_2024.rtcm3", "2024-03-13T16:35:45", 1, 1};
const t_recording kRtcm2 = {"rtcm2_2009.rtcm2", "2009-12-18T23:12:25", 186, 186};
const t_recording kMidFrame = {"legacy_2011_starts_mid_frame.rtcm3", "2011-03-01T06:00:48", 166,
                               166};
const t_recording kFiveHertz = {"msm5_2019_5hz.rtcm3", "2019-01-15T08:43:56", 8, 38};

const t_recording kRecordings[] = {
    kLegacy,
    kMsm4,
    kOneOfEach,
    kRtcm2,
    kMidFrame,
    {"legacy_2017_glonass_next_day.rtcm3", "2017-07-28T21:43:11", 7, 7},
    {"msm7_2012_week_change.rtcm3", "2012-10-13T23:59:44", 257, 257, true},
    kFiveHertz,
    {"msm7_2024.rtcm3", "2024-08-18T21:14:25", 33, 33},
};

/// By their types as the file lists them.
using t_values = std::multimap<std::string, double>;
using t_epoch = std::map<t_prn, t_values>;
using t_epochs = std::map<ruxTime, t_epoch>;

std::string withBeidouTime(t_byteSpan message) {
    t_bitReader in(message);
    t_bitWriter out;
    out.writeUnsigned(in.readUnsigned(24), 24);
    out.writeUnsigned((in.readUnsigned(30) + 604800000 - 14000) % 604800000, 30);
    while (in.bitsLeft() > 0) {
        out.writeFlag(in.readFlag());
    }
    return makeRtcm3Frame(out.bytes());
}

/// convbin loses epochs of a file that starts inside a frame, or stamps BeiDou with GPS time.
std::string fitForConvbin(const t_recording& recording) {
    if (recording.isRtcm2()) {
        return recording.bytes();
    }
    t_rtcm3Framer framer;
    framer.append(asBytes(recording.bytes()));
    std::string frames;
    while (const std::optional<t_byteSpan> message = framer.next()) {
        const bool restamp = recording.beidouInGpsTime && rtcm3MessageNumber(*message) == 1127;
        frames += restamp ? withBeidouTime(*message) : makeRtcm3Frame(*message);
    }
    return frames;
}

void readEpochs(const QString& path, t_epochs& epochs) {
    // Without an interval the reader refuses a file of a few epochs.
    std::string text = readFile(path);
    writeFile(path, text.insert(text.find('\n') + 1, formatText("%-60sINTERVAL\n", "     1.000")));
    t_rnxObsFile file(path);
    while (const t_rnxEpo* epoch = file.nextEpoch()) {
        EXPECT_FALSE(epochs.contains(epoch->tt)) << epoch->tt.timestr();
        for (const t_rnxSat& satellite : epoch->rnxSat) {
            t_values& values = epochs[epoch->tt][satellite.prn];
            for (int i = 0; i < std::ssize(satellite.obs); ++i) {
                if (satellite.obs[i].value != 0.0) {
                    values.emplace(file.header().obsType(satellite.prn.system, i),
                                   satellite.obs[i].value);
                }
            }
        }
    }
}

/// The RINEX 3 types of convbin whose values one of our types may hold, as the program reads a
/// type: the type itself where it names one signal; where it stands for a group, every type of the
/// group, as "C2P" stands for P(Y), W and the semi-codeless L2, "C2C" for the civil L2 signals and
/// a type without an attribute for all of its band's group. Kept by system, version and our type.
const std::set<std::string>& heldTypes(char system, const std::string& ours, int version) {
    static std::map<std::tuple<char, int, std::string>, std::set<std::string>> table;
    const auto [entry, isNew] = table.try_emplace({system, version, ours});
    std::set<std::string>& held = entry->second;
    if (!isNew) {
        return held;
    }
    constexpr std::string_view kKinds = "CLDS";
    constexpr std::string_view kBands = "125678";
    constexpr std::string_view kAttributes = "ABCDEILMNPQSWXYZ";
    const t_obsType type(system, ours, version);
    for (const char kind : kKinds) {
        for (const char band : kBands) {
            for (const char attribute : kAttributes) {
                const std::string theirs = {kind, band, attribute};
                if (type.slot() != kNoObsSlot &&
                    t_obsType(system, theirs, 3).slot() == type.slot() &&
                    type.accepts(theirs.c_str() + 1)) {
                    held.insert(theirs);
                }
            }
        }
    }
    // Version 2 has one L2: that of the P code, or the civil signal for a stream without it.
    if (version == 2 && (ours == "L2" || ours == "D2" || ours == "S2")) {
        const std::set<std::string>& civil = heldTypes(system, ours + 'C', version);
        held.insert(civil.begin(), civil.end());
    }
    return held;
}

/// How many of our values were compared with a value of their own type, and how many with any of
/// their group.
struct t_tally {
    long exact = 0;
    long grouped = 0;
};

void expectAmong(const t_values& ours, const t_values& reference, char system, int version,
                 const t_recording& recording, t_tally& tally) {
    for (const auto& [type, value] : ours) {
        const double modulus = recording.isRtcm2() && type[0] == 'L' ? 0x1p23 : INFINITY;
        const std::set<std::string>& held = heldTypes(system, type, version);
        double difference = INFINITY;
        for (const std::string& theirs : held) {
            for (auto [other, end] = reference.equal_range(theirs); other != end; ++other) {
                difference =
                    std::min(difference, std::abs(std::remainder(value - other->second, modulus)));
            }
        }
        EXPECT_LE(difference, kTolerance) << type << " among " << testing::PrintToString(held);
        ++(held.size() == 1 ? tally.exact : tally.grouped);
    }
}

/// The same kind and band, such as "L2".
std::string bandOf(const std::string& type) {
    return type.substr(0, 2);
}

void expectEveryBand(const t_values& ours, const t_values& reference) {
    std::set<std::string> bands;
    for (const auto& [type, value] : ours) {
        bands.insert(bandOf(type));
    }
    for (const auto& [type, value] : reference) {
        EXPECT_TRUE(bands.contains(bandOf(type))) << type << " is missing";
    }
}

class Recordings : public testing::Test {
protected:
    void SetUp() override { REQUIRE_TEST_DATA(); }

    /// Replays into a folder, and reads the files of all days.
    static t_epochs replayed(const t_recording& recording, int version, const t_tempDir& folder) {
        const std::string raw =
            rawFileOf(recording.bytes(), "TEST0", recording.isRtcm2() ? "RTCM_2" : "RTCM_3",
                      ruxTime(recording.start), recording.seconds);
        const t_keys keys = {{"rnxPath", folder.path()}, {"rnxV3", version == 3 ? "2" : "0"}};
        EXPECT_EQ(replay(folder, folder.write("stream.raw", raw), keys).status, 0);
        t_epochs epochs;
        for (const QString& name : folder.names("TEST*O")) {
            readEpochs(folder.path(name), epochs);
        }
        return epochs;
    }

    /// Also leaves the ephemerides in "peer.nav".
    t_epochs converted(const t_recording& recording) const {
        const QStringList start = QString(recording.start).replace('-', '/').split('T');
        const QString input = dir.write("stream", fitForConvbin(recording));
        runProcess("convbin", {"-r", recording.isRtcm2() ? "rtcm2" : "rtcm3", "-tr", start[0],
                               start[1], "-v", "3.04", "-od", "-os", "-o", dir.path("peer.obs"),
                               "-n", dir.path("peer.nav"), input});
        t_epochs epochs;
        readEpochs(dir.path("peer.obs"), epochs);
        return epochs;
    }

    t_tempDir dir;
};

class EachRecording : public Recordings, public testing::WithParamInterface<t_recording> {};

} // namespace

TEST_P(EachRecording, GivesTheValuesOfConvbin) {
    const t_recording& recording = GetParam();
    t_epochs reference = converted(recording);
    for (const int version : {2, 3}) {
        const t_epochs epochs = replayed(recording, version, t_tempDir());
        EXPECT_EQ(epochs.size(), recording.epochs);
        t_tally tally;
        std::set<t_prn> glonassSeen;
        for (const auto& [time, epoch] : epochs) {
            // A GLONASS satellite is left out until its channel is known; convbin reads ahead for
            // it. Once known, it must stay.
            for (const auto& [prn, values] : epoch) {
                if (prn.system == 'R') {
                    glonassSeen.insert(prn);
                }
            }
            const auto counts = [&, last = time == epochs.rbegin()->first](const auto& satellite) {
                return last || satellite.first.system != 'R' ||
                       glonassSeen.contains(satellite.first);
            };
            ASSERT_EQ(std::ranges::count_if(epoch, counts),
                      std::ranges::count_if(reference[time], counts))
                << time.timestr();
            for (const auto& [prn, values] : epoch) {
                SCOPED_TRACE(formatText("version %d, ", version) + time.timestr() + ' ' +
                             prn.toString());
                expectAmong(values, reference[time][prn], prn.system, version, recording, tally);
                if (version == 3) {
                    expectEveryBand(values, reference[time][prn]);
                }
                ASSERT_FALSE(HasFailure());
            }
        }
        std::cout << recording.file << ", version " << version << ": " << tally.exact
                  << " values compared with their own type, " << tally.grouped
                  << " with their group\n";
    }
}

INSTANTIATE_TEST_SUITE_P(, EachRecording, testing::ValuesIn(kRecordings), [](const auto& each) {
    return std::string(splitFields(each.param.file, '.').front());
});

TEST_F(Recordings, BothVersionsGivePositions) {
    for (const t_recording& recording : {kLegacy, kMsm4}) {
        converted(recording);
        for (const int version : {2, 3}) {
            const t_tempDir folder;
            replayed(recording, version, folder);
            const std::string solutions =
                runProcess("rnx2rtkp", {"-p", "0", folder.path("TEST*O"), dir.path("peer.nav")})
                    .out;
            // All epochs of both days but the first, which may come before any ephemeris.
            EXPECT_GE(countOf(solutions, "\n") - countOf(solutions, "\n%"), recording.epochs - 1)
                << recording.file << " in version " << version;
        }
    }
}

TEST_F(Recordings, HighSatelliteNumbersStayInTheirSystem) {
    using namespace testing;
    const t_epochs epochs = replayed(kOneOfEach, 3, dir);
    ASSERT_EQ(epochs.size(), 1);
    const auto holds = [](const char* prn) { return Contains(Key(*t_prn::fromString(prn))); };
    EXPECT_THAT(epochs.begin()->second, AllOf(holds("E34"), holds("C35"), holds("C57"),
                                              holds("S58"), Not(holds("J05")), Not(holds("C18"))));
}

TEST_F(Recordings, Rtcm2KeepsGlonassAndInventsNothing) {
    const auto hasGlonass = [](const auto& epoch) {
        return epoch.second.rbegin()->first.system == 'R';
    };
    EXPECT_GE(std::ranges::count_if(replayed(kRtcm2, 3, dir), hasGlonass), 185);
    const t_recording corrections = {"rtcm2_2011_no_observations.rtcm2", "2011-04-05T00:27:21", 42,
                                     0};
    EXPECT_TRUE(replayed(corrections, 3, t_tempDir()).empty());
}

TEST_F(Recordings, SingleBytesGiveWhatOneBlockGives) {
    for (const t_recording& recording : {kOneOfEach, kMidFrame, kFiveHertz}) {
        const t_tempDir folder;
        const std::string bytes = recording.bytes();
        const ruxTime time(recording.start);
        std::string raw = std::string(kRawFileStart) + rawBlock(time, "ONCE0", "RTCM_3", bytes);
        for (const char byte : bytes) {
            raw += rawBlock(time, "BYTE0", "RTCM_3", {&byte, 1});
        }
        replay(folder, folder.write("stream.raw", raw),
               {{"rnxPath", folder.path()}, {"rnxV3", "2"}});
        const auto bodyOf = [&](const char* pattern) {
            const std::string file = folder.read(pattern);
            return file.substr(file.find("END OF HEADER"));
        };
        EXPECT_EQ(bodyOf("ONCE*"), bodyOf("BYTE*")) << recording.file;
    }
}
