/*
 * Drives the SSR and KOLM decoders, and the application's correction slot directly, to check what
 * is released, filed and reported. A decoder turns bytes into text lines, writes them to the file
 * of its station and passes them to the application, which groups them by second and emits
 * newCorrections. Repeats are sorted out twice: a decoder remembers what it has passed on, and a
 * file that is appended to takes what is later than its own last lines. A fake clock decides which
 * period's file is used and which corrections are too old.
 */
#include "app/ruxapp.h"
#include "corrections/RTCM3coDecoder.h"
#include "corrections/corr.h"
#include "corrections/kolmDecoder.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/loopback.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/ssrframes.h"

#include <QDir>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Collects each emitted batch as one string, its lines joined by '|'. With corrTime at 0 a line is
// released as soon as it comes, so a batch then holds one line; tests of the waiting set another
// value.
class CorrectionStreams : public AppTest {
protected:
    CorrectionStreams() {
        set("corrPath", dir.path());
        set("corrTime", "0");
        QObject::connect(&app(), &ruxApp::newCorrections, [this](const QList<QString>& lines) {
            released.push_back(QStringList(lines).join('|').toStdString());
        });
    }

    const ruxTime start = ruxTime("2020-06-25T10:37:00");
    // 2020-06-25 is a Thursday, so this is 4 * 86400 + 10 * 3600 + 37 * 60 = 383820, the second of
    // the week that the expected lines show.
    const int second = static_cast<int>(start.gpssec());
    t_fakeClock clock = t_fakeClock("2020-06-25T10:37:00");
    std::vector<std::string> released;
    std::vector<std::string> errors;
};

TEST_F(CorrectionStreams, SsrLinesReachTheFilesOfTheirPeriodAndTheApplication) {
    set("corrIntr", "15 min");
    RTCM3coDecoder decoder("../SSR");
    const std::string frame = ssrFrame(1062, second);
    EXPECT_EQ(decoder.Decode(frame, errors), GPSDecoder::kDecoded);
    EXPECT_EQ(decoder.corrGPSEpochTime(), second);
    // The nine bytes stay in the decoder, and the rest of the frame completes them further down.
    // Until then the call has no epoch, which corrGPSEpochTime() gives as -1.
    EXPECT_EQ(decoder.Decode(frame.substr(0, 9), errors), GPSDecoder::kNothingDecoded);
    EXPECT_EQ(decoder.corrGPSEpochTime(), -1);
    const std::string line = "1062 2 2111 383820.0 G05     0      0.250";
    const std::string text = "! Orbits/Clocks: 1 GPS 0 Glonass\n" + line + '\n';
    EXPECT_THAT(released, ElementsAre(HasSubstr("Glonass ../SSR"), line + " ../SSR"));

    // Too old to be passed on, but filed.
    clock.advance(601s);
    decoder.Decode(frame.substr(9), errors);
    EXPECT_EQ(released.size(), 2U);
    EXPECT_THAT(messages(), HasSubstr("suspicious correction: ../SSR " + line));
    // The clock, not the correction, picks the file: at 10:47:01 the period is K45 (day 177, K for
    // hour 10, minute 45), though the correction is of 10:37:00. The slash of the station becomes
    // an underscore, so that the name stays inside corrPath.
    EXPECT_EQ(readFile(dir.path(".._SSR177K45.20C")), text);
    decoder.Decode(frame, errors);
    EXPECT_EQ(countOf(messages(), "suspicious correction"), 1) << "held back for a minute";

    // A period reached again takes only what is later than its file's last.
    clock.advance(-601s);
    // Back at 10:37:00 the K30 file already ends with this frame's second. The frame is therefore
    // skipped, and one second later is written with a comment line of its own.
    decoder.Decode(frame + ssrFrame(1062, second + 1), errors);
    EXPECT_EQ(readFile(dir.path(".._SSR177K30.20C")),
              text +
                  "! Orbits/Clocks: 1 GPS 0 Glonass\n1062 2 2111 383821.0 G05     0      0.250\n");
}

TEST_F(CorrectionStreams, AStationsFileIsNamedAfterTheListWhicheverStreamComesFirst) {
    // Ids that one file name cannot tell apart: the later entry's file is numbered.
    set("mountPoints", QStringList{"//a:1/S/R RTCM_3 0 0 no N", "//a:1/S_R RTCM_3 0 0 no N"});
    const std::string frame = ssrFrame(1062, second);
    for (const char* staID : {"S_R", "S/R"}) {
        RTCM3coDecoder decoder(staID);
        decoder.Decode(frame, errors);
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.20C"}), QStringList({"S_R1770.20C", "S_R_21770.20C"}));
}

/// "type GPS-seconds satellite" of each correction line, in order; "!" for a comment that counts
/// the lines behind it.
std::vector<std::string> headsOf(const std::string& text) {
    std::vector<std::string> heads;
    for (const std::string_view line : splitFields(text, '\n')) {
        const std::vector<std::string_view> words = splitWords(line);
        if (line.starts_with('!')) {
            // Shorter lines are passed over, such as the torn "1058 2 21" with its three words.
            // Words behind the fifth are ignored, so lines from a file and released lines, which
            // end in the station, give the same heads.
            heads.emplace_back("!");
        } else if (words.size() >= 5) {
            heads.push_back(std::string(words[0]) + ' ' + std::string(words[3]) + ' ' +
                            std::string(words[4]));
        }
    }
    return heads;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

TEST_F(CorrectionStreams, EachFileAndTheApplicationTakeEveryCorrectionOnceAndInOrder) {
    set("rnxAppend", 2);
    const auto head = [this](int type, int later) {
        return std::to_string(type) + ' ' + std::to_string(second + later) + ".0 G05";
    };
    // Orbit and clock at one time are no repeat, nor is a clock between two orbits.
    const std::string recording = ssrFrame(1057, second, true) + ssrFrame(1058, second) +
                                  ssrFrame(1058, second + 5) + ssrFrame(1057, second + 10, true) +
                                  ssrFrame(1058, second + 10);
    const std::vector<std::string> once = {"!", head(1057, 0),  head(1058, 0), "!", head(1058, 5),
                                           "!", head(1057, 10), head(1058, 10)};
    const QString file = dir.path("SSR1770.20C");
    {
        // Recordings joined as `cat` joins them: the same twice, and one that overlaps.
        RTCM3coDecoder decoder("SSR");
        // Of the 16 lines in the two copies the last 8 are repeats and vanish together with their
        // comment lines. The next call repeats the clock at +10 and adds just the one at +15.
        decoder.Decode(recording + recording, errors);
        decoder.Decode(ssrFrame(1058, second + 10) + ssrFrame(1058, second + 15), errors);
    }
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), {"!", head(1058, 15)});
    EXPECT_EQ(headsOf(readFile(file)), expected);
    EXPECT_EQ(headsOf(joined(released)), expected);
    EXPECT_THAT(messages(), HasSubstr("SSR: old or repeated correction 1057 2 2111 383820.0 G05"));

    // A run that appends, after a kill that tore the last line, takes only what is later than the
    // file's last of each kind, and passes all on.
    writeFile(file, readFile(file) + "1058 2 21");
    released.clear();
    {
        RTCM3coDecoder decoder("SSR");
        decoder.Decode(recording + ssrFrame(1058, second + 20), errors);
    }
    expected.insert(expected.end(), {"!", head(1058, 20)});
    EXPECT_EQ(headsOf(readFile(file)), expected);
    // A new decoder has no memory of the earlier run, so the 8 lines of the recording are released
    // again, plus the comment and clock of +20. The file takes those last two alone, since it
    // already ends at +10 for the orbit and +15 for the clock.
    EXPECT_EQ(released.size(), once.size() + 2);
    EXPECT_THAT(messages(), HasSubstr("SSR: correction 1057 2 2111 383820.0 G05"));
    EXPECT_THAT(messages(),
                HasSubstr(" not later than the last of " + file.toStdString() + ", skipped\n"));

    // A line of a wild date is filed, but holds back none of the lines after it.
    {
        RTCM3coDecoder decoder("SSR");
        // If +2000 became the mark to compare with, the clock at +25 would be dropped as old.
        decoder.Decode(ssrFrame(1058, second + 2000) + ssrFrame(1058, second + 25), errors);
    }
    expected.insert(expected.end(), {"!", head(1058, 2000), "!", head(1058, 25)});
    EXPECT_EQ(headsOf(readFile(file)), expected);
}

TEST_F(CorrectionStreams, AFileThatCannotBeOpenedIsReportedOnceAndTheLinesGoOn) {
    set("corrPath", dir.path("absent"));
    RTCM3coDecoder decoder("SSR");
    decoder.Decode(ssrFrame(1060, second) + ssrFrame(1060, second + 5), errors);
    EXPECT_EQ(countOf(messages(), "absent/SSR1770.20C"), 1);
    // Two frames give a comment line and a correction each, all released although none could be
    // filed.
    EXPECT_EQ(released.size(), 4U);
}

TEST_F(CorrectionStreams, KolmLinesAreReferredToTheEphemerisOfTheirIod) {
    kolmDecoder decoder("KOLM");
    const gpsephemeris previous = sampleGps(5, start - 3600.0, 11);
    app().slotNewGPSEph(previous);
    // The newer ephemeris has IOD 12, so a decoder that took the latest instead of the IOD in the
    // line would compute from the wrong orbit.
    app().slotNewGPSEph(sampleGps(5, start + 3600.0, 12));

    const t_satState sat = t_ephGPS(previous, start).position(start).value();
    // v x (r x v) lies in the orbital plane, is perpendicular to the velocity and points away from
    // the Earth, so this is a purely radial offset of 2 m. The text carries it in Earth-fixed x,
    // y, z.
    const Vector3 outward = sat.velocity.cross(sat.position.cross(sat.velocity)).normalized() * 2.0;
    const Vector3 forward = sat.velocity.normalized() * 0.001;
    // The clock field is the whole satellite clock in metres. Taking off the broadcast clock of
    // IOD 11 leaves the 1.500 expected in the released line.
    const std::string text =
        formatText("59025 38220 G05 11 %f %f %f %f %.8f %.8f %.8f", outward.x(), outward.y(),
                   outward.z(), sat.clock * t_CST::c + 1.5, forward.x(), forward.y(), forward.z());
    // The second copy has no line end yet and waits in the decoder until the next call brings it.
    // That call still returns kDecoded, although the correction is dropped as a repeat.
    EXPECT_EQ(decoder.Decode(text + "\r\n" + text, errors), GPSDecoder::kDecoded);
    EXPECT_EQ(decoder.Decode("\n", errors), GPSDecoder::kDecoded);

    // The second line repeats the first.
    ASSERT_EQ(released.size(), 1U);
    EXPECT_THAT(messages(), HasSubstr("KOLM: old or repeated correction 1060 0 2111 383820.0 G05"));
    EXPECT_THAT(released[0], testing::StartsWith("1060 0 2111 383820.0 G05    11      1.500 "));
    t_corr corr;
    corr.readLine(released[0]);
    // The released offsets have the opposite sign to those in the text: 2 m outward becomes -2 in
    // the radial term, and 0.001 m/s forward becomes -0.001 in the along-track rate.
    EXPECT_LT((corr.rao - Vector3(-2.0, 0.0, 0.0)).norm(), 1e-9);
    EXPECT_LT((corr.dotRao - Vector3(0.0, -0.001, 0.0)).norm(), 1e-9);
    EXPECT_EQ(countOf(dir.read("KOLM1770.20C"), "1060 "), 1);
}

TEST_F(CorrectionStreams, KolmLinesThatMakeNoSenseAreNotPassedOn) {
    kolmDecoder decoder("KOLM");
    app().slotNewGPSEph(sampleGps(5, start, 11));
    decoder.Decode("59025 38220 G05 12 1 1 1 1 0 0 0\n"   // no such IOD
                   "59025 38220 G06 11 1 1 1 1 0 0 0\n"   // no ephemeris
                   "59025 38220 G05 11 1 nan 1 1 0 0 0\n" // no number
                   "59027 38220 G05 11 1 1 1 1 0 0 0\n"   // days away
                   "59025 39000 G05 11 1 1 1 1 0 0 0\n",  // minutes away
                   errors);
    // Neither an overlong line nor one with too few fields may count as decoded or upset the
    // decoder.
    EXPECT_EQ(decoder.Decode(std::string(100000, '1') + "\n1 2 3\n", errors),
              GPSDecoder::kNothingDecoded);
    EXPECT_THAT(released, IsEmpty());
    // Just one of the lines gets as far as the file and the warning, and even that one is not
    // released.
    EXPECT_EQ(countOf(dir.read("KOLM*"), "\n"), 1);
    EXPECT_EQ(countOf(messages(), "suspicious correction: KOLM"), 1);
}

TEST_F(CorrectionStreams, ASecondIsReleasedWhenALaterOneArrivesAndThenTakesNoMore) {
    set("corrTime", "5");
    app().slotNewCorrLine("a", "ONE", 100);
    app().slotNewCorrLine("b", "TWO", 100);
    app().slotNewCorrLine("c", "ONE", 104);
    EXPECT_THAT(released, IsEmpty());
    // With a wait of 5 s, 105 lets go of second 100, while 104 and 105 stay until the jump to
    // 2000000000. From then on 100 is closed, and a line for it is 105 - 100 = 5 s overaged.
    app().slotNewCorrLine("d", "ONE", 105);
    app().slotNewCorrLine("late", "TWO", 100);
    app().slotNewCorrLine("e", "ONE", 2000000000);
    EXPECT_THAT(released, ElementsAre("b TWO|a ONE", "c ONE", "d ONE"));
    EXPECT_EQ(messages(), "TWO: Correction for one sat neglected because overaged by  5 sec\n");

    // A stream that lags is told of when it begins, and then once a minute.
    app().slotNewCorrLine("late again", "TWO", 100);
    EXPECT_EQ(countOf(messages(), "TWO: "), 1);
    clock.advance(60s);
    // The line in time brings the report, which counts "late again" but not "late", as that one
    // had its own message.
    app().slotNewCorrLine("in time", "TWO", 2000000001);
    EXPECT_THAT(messages(), testing::EndsWith("TWO: Corrections neglected because overaged, 1 "
                                              "correction skipped since the last report\n"));
}

TEST_F(CorrectionStreams, ThePortServesTheLinesAndSaysWhenItCannot) {
    const int port = freePort();
    app().setPortCorr(port);
    t_portClient client(port);
    // Sending is repeated because a line that goes out before the server has accepted the client
    // does not reach it.
    EXPECT_TRUE(waitUntil([&] {
        app().slotNewCorrLine("line", "SSR", 100);
        return client.received().starts_with("line SSR\n");
    }));
    // Cut to 16 bits, 70000 would become the valid port 4464, so the range has to be checked on
    // the full number.
    app().setPortCorr(70000);
    EXPECT_THAT(messages(),
                HasSubstr("ruxApp: Cannot listen on correction port 70000: not in 1-65535\n"));
}

} // namespace
