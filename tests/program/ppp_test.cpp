// Positions from replays, live streams and files.

#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "output/rnxnavfile.h"
#include "support/numbertext.h"
#include "tests/support/apptest.h"
#include "tests/support/madeupstation.h"
#include "tests/support/process.h"
#include "tests/support/rtcm3encoder.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/testdata.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <map>

using testing::HasSubstr;
using testing::Not;

namespace {

/// The positions by their time of day, such as "01:59:30.0".
using t_solutions = std::map<std::string, Vector3>;

// Reads the solution lines of an output file or a log. Cutting each line at its "  PPP " makes the
// word numbers independent of the station name before it: word 1 is the time, and words 3, 6 and 9
// are the coordinates. Of two lines with the same time the later one stays, so the map's size
// counts distinct epochs, not lines.
t_solutions solutionsIn(std::string_view log) {
    t_solutions solutions;
    for (const std::string& line : splitLines(log)) {
        if (const std::size_t at = line.find("  PPP "); at != std::string::npos) {
            const auto words = splitWords(columns(line, at));
            // A solution line that is too short makes at() throw, so a change of the format fails
            // the test instead of giving a wrong position.
            solutions[std::string(words.at(1))] = {parseDouble(words.at(3)).value(),
                                                   parseDouble(words.at(6)).value(),
                                                   parseDouble(words.at(9)).value()};
        }
    }
    return solutions;
}

/// The same correction lines with the rates of their clocks set to 0.
std::string withoutClockRates(std::string_view lines) {
    // Orbit and clock together: the IOD, the clock, three orbit terms, and then the clock's rate.
    constexpr std::size_t kClockRateWord = 10;
    std::string result;
    for (const std::string& line : splitLines(lines)) {
        std::vector<std::string_view> words = splitWords(line);
        // 1060 and 1066 are the RTCM messages with combined orbit and clock corrections, for GPS
        // and for GLONASS. The length is tested first because word 10 is written to without
        // another check; shorter lines and those of other messages pass through with their words
        // unchanged.
        if (words.size() > kClockRateWord && (words[0] == "1060" || words[0] == "1066")) {
            words[kClockRateWord] = "0.0";
        }
        for (const std::string_view word : words) {
            result.append(word).push_back(' ');
        }
        // The loop leaves a space behind the last word, and this turns it into the end of the
        // line.
        result.back() = '\n';
    }
    return result;
}

// Joins two lists without removing double keys. The tests count on the later of two equal keys
// taking effect, so what stands on the right replaces what a helper such as postProcess() or
// esbcModel() has set. The left list is a copy, which leaves kPhaseModel as it was.
t_keys operator+(t_keys keys, const t_keys& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// Runs the program in a temporary folder. GoogleTest builds a new object for each test, so tests
// share no files. The files that exampleFiles() names exist only after replayExample() has run, so
// a test that post-processes them has to replay first. Results then go to "out" in the folder,
// which solutionsIn() reads.
class PppProgramTest : public testing::Test {
protected:
    /// An empty configuration file holds the defaults as a missing one does, and standard error
    /// then has only what the run itself says.
    PppProgramTest() { dir.write("rux.conf", ""); }

    /// Runs the example as it stands, or with `keys` as "--key", key, value..., with the test's
    /// folder as the working directory.
    t_processResult replayExample(const QStringList& keys = {}) const {
        // The shell takes the folder as $0 and the program with its arguments as "$@". The link
        // demo-output leads back to the folder itself, so that what is written below demo-output
        // lands directly in `dir`. With -n a second replay replaces this link; without it, ln
        // would follow the link and work inside the folder. Through exec the exit status is that
        // of the program.
        return runProcess(
            "sh", QStringList{"-c", R"(cd "$0" && ln -sfn . demo-output && exec "$@")", dir.path(),
                              ruxProgram(), "--conf", sourceFile("examples/demo.rux"), "--file",
                              sourceFile("examples/demo.raw")}
                      << keys);
    }

    /// The keys that post-process what replayExample() has written.
    t_keys exampleFiles() const {
        // The names follow from the data: 15 May 2024 is day 136 of its year, as 31 + 29 + 31 + 30
        // + 15 = 136, and the letter K stands for the hour 10, counted from A for 0.
        return {{"postObsFile", dir.path("DEMO136K.24O")},
                {"postNavFile", dir.path("BRDC1360.24P")},
                {"postCorrFile", dir.path("SSR136K.24C")}};
    }

    // The given keys come last, so a test can replace postOutFile, even with an empty value. Runs
    // that don't do so share the file "out", which has to be read before the next run.
    t_processResult postProcess(const t_keys& keys) const {
        return runRux(dir, t_keys{{"pppSPP", "Post-Processing"}, {"postOutFile", dir.path("out")}} +
                               keys);
    }

    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    // After a failed run the file is therefore still read, and the caller has to check the number
    // of solutions before it uses at().
    t_solutions postProcessed(const t_keys& keys) const {
        const t_processResult result = postProcess(keys);
        EXPECT_EQ(result.status, 0) << result.err;
        return solutionsIn(dir.read("out"));
    }

    // The spaces in the antenna's name count: ANTEX gives the antenna 16 columns and its radome
    // the next four, here 12 characters, 4 blanks and "SCIS".
    t_keys esbcModel() const {
        return kPhaseModel + t_keys{{"pppAntenna", "ASH701945E_M    SCIS"},
                                    {"pppRefdU", "0.216"},
                                    {"pppAntex", unpackedTestData("esbc/igs14.atx.gz", dir)}};
    }

    // GLONASS is switched on here, so a test that wants it off has to add its own pppGLONASS
    // behind this list, as ARealStationFromFiles does.
    const t_keys kPhaseModel = {{"pppUsePhase", "2"}, {"pppEstTropo", "2"}, {"pppGLONASS", "2"}};
    t_tempDir dir;
};

TEST_F(PppProgramTest, TheExampleGivesItsStationInRealTimeAndFromItsFiles) {
    const t_processResult result = replayExample();
    ASSERT_EQ(result.status, 0) << result.err;
    const t_solutions replayed = solutionsIn(dir.read("log_240515"));
    // Epochs run from 10:00:00 to 10:09:55 in steps of 5 s, which makes 595 / 5 + 1 = 120.
    ASSERT_EQ(replayed.size(), 120U);
    // The last epoch is the one to compare, since by then the filter has used all of the data.
    EXPECT_LT((replayed.at("10:09:55.0") - t_madeUpStation::position()).norm(), 0.05);
    EXPECT_EQ(countOf(dir.read("DEMO.nmea"), "$GPGGA"), 120);

    // The replay has just written these files, so both ways see the same observations and must
    // agree more closely with each other, to 1 cm, than with the true position, to 5 cm.
    const t_solutions fromFiles =
        postProcessed(exampleFiles() + kPhaseModel + t_keys{{"pppSigCrdP", "0"}});
    ASSERT_EQ(fromFiles.size(), 120U);
    EXPECT_LT((fromFiles.at("10:09:55.0") - replayed.at("10:09:55.0")).norm(), 0.01);
    // The output starts with the heading of the first epoch, so nothing is lost at the beginning.
    EXPECT_TRUE(dir.read("out").starts_with("\nPrecise Point Positioning of Epoch 10:00:00.0\n"));

    // Without an output file the results go to the log.
    postProcess(exampleFiles() +
                t_keys{{"postCorrFile", ""}, {"postOutFile", ""}, {"logFile", dir.path("batch")}});
    // The log's name gets a suffix, as in log_240515, and is therefore read by a pattern. This run
    // has neither corrections nor the phase model, hence the other heading, once for each epoch.
    EXPECT_EQ(countOf(dir.read("batch_*"), "Single Point Positioning"), 120);
}

// Two runs with rnxAppend in one folder: the second brings only epochs and records that the files
// already hold, so each file must stay the same to the byte.
TEST_F(PppProgramTest, TheExampleReplayedAgainWithAppendAddsNothingToItsFiles) {
    const QStringList append = {"--key", "rnxAppend", "2"};
    const QString files[] = {"DEMO.nmea", "BRDC1360.24P", "DEMO136K.24O", "SSR136K.24C"};
    ASSERT_EQ(replayExample(append).status, 0);
    std::map<QString, std::string> first;
    for (const QString& name : files) {
        first[name] = dir.read(name);
    }
    // Two empty files would be equal as well, so the first run must be seen to have written
    // something before the comparison means anything.
    ASSERT_EQ(countOf(first["DEMO.nmea"], "$GPGGA"), 120);
    ASSERT_FALSE(t_rnxNavFile(dir.path("BRDC1360.24P"), t_rnxNavFile::inputFile).ephs().empty());

    const t_processResult again = replayExample(append);
    ASSERT_EQ(again.status, 0) << again.err;
    for (const QString& name : files) {
        EXPECT_EQ(dir.read(name), first[name]) << name.toStdString();
    }
    const std::string log = dir.read("log_240515");
    EXPECT_THAT(log, HasSubstr("DEMO: NMEA sentence(s) not later than the last of the file"));
    EXPECT_THAT(log, HasSubstr("Navigation file: record(s) already in the file"));
}

TEST_F(PppProgramTest, OutputsThatNameOneFileShareIt) {
    // The example, with its feed and its positions into one file, by its name or as the output that
    // the shell has sent to a file.
    const auto replay = [&](const QStringList& keys) {
        // Differs from replayExample() in that the shell sends standard output to "out" in the
        // folder, which each run empties first. That gives /dev/stdout a real file behind it.
        return runProcess(
            "sh",
            QStringList{
                "-c",
                R"(cd "$0" && { [ -e demo-output ] || ln -s . demo-output; } && exec "$@" >out)",
                dir.path(), ruxProgram(), "--conf", sourceFile("examples/demo.rux"), "--file",
                sourceFile("examples/demo.raw")} +
                keys);
    };
    // A run with the feed alone in its file gives the text that the feed must still have once it
    // shares a file. A blank line ends each epoch, hence 120 of them.
    ASSERT_EQ(replay({"--key", "outFile", "feed"}).status, 0);
    const std::string feed = dir.read("feed");
    ASSERT_EQ(countOf(feed, "\n\n"), 120);

    for (const QString name : {"/dev/stdout", "both"}) {
        SCOPED_TRACE(name.toStdString());
        const t_processResult result =
            replay({"--key", "outFile", name, "--key", "nmeaFile", name});
        ASSERT_EQ(result.status, 0) << result.err;
        std::string feedLines;
        int sentences = 0;
        // Takes the shared file apart again: NMEA sentences are counted, and everything else must
        // add up to the feed.
        for (const std::string& line : splitLines(dir.read(name == "both" ? "both" : "out"))) {
            if (line.starts_with("$GPRMC") || line.starts_with("$GPGGA")) {
                // A sentence has to end in its checksum, so one that a line of the feed has cut in
                // two is found here. The carriage return is optional, since it may be left over
                // from the CR LF that ends NMEA lines.
                EXPECT_THAT(line, testing::ContainsRegex(R"(\*[0-9A-F]{2}\r?$)"));
                ++sentences;
            } else if (line != "no more data") {
                // "no more data" is what the program itself says on standard output, so it turns
                // up in "out" and is no part of the feed.
                feedLines += line + '\n';
            }
        }
        // One GPRMC and one GPGGA for each of the 120 epochs.
        EXPECT_EQ(sentences, 240);
        EXPECT_EQ(feedLines, feed);
    }
}

TEST_F(PppProgramTest, PostProcessingSaysWhyItFailed) {
    ASSERT_EQ(replayExample().status, 0);
    const QString missing = dir.path("no/such/file");
    const QString obsFile = dir.path("DEMO136K.24O");
    // Kept for the comparison after the loop: two of the cases name this file as an output, and
    // the runs must refuse without having touched it.
    const std::string observations = dir.read("*.24O");
    // The damage stands behind the last epoch, as a line that starts like an epoch with ">", so
    // all of the good data comes before it.
    const QString damaged = dir.write("damaged", observations + "> what is this?\n\n");
    // Each case replaces one key of a run that otherwise works. /dev/full can be opened and fails
    // only when written to, unlike the missing folder. The case with the damaged file has to stay
    // last, because "out" is read after the loop for what that run has kept.
    const t_keys failures = {
        {"postObsFile", missing}, {"postNavFile", missing},     {"postCorrFile", missing},
        {"postOutFile", missing}, {"postOutFile", "/dev/full"}, {"nmeaFile", missing},
        {"postOutFile", obsFile}, {"nmeaFile", obsFile},        {"postObsFile", damaged}};
    for (const auto& [key, path] : failures) {
        const t_processResult result = postProcess(exampleFiles() + t_keys{{key, path}});
        EXPECT_EQ(result.status, 1) << qPrintable(key);
        // Exactly one mention: the path must be named, and the same fault must not be told again.
        EXPECT_EQ(countOf(result.err, path.toStdString()), 1) << result.err;
    }
    // What came before the damage is kept.
    EXPECT_THAT(dir.read("out"), HasSubstr("POST  PPP 10:09:50.0"));
    EXPECT_EQ(dir.read("*.24O"), observations);

    // Each fault is told, not just the first; and antenna offsets can be done without.
    const t_keys twoFaults = {{"postNavFile", missing}, {"postCorrFile", missing}};
    // Both keys have the same missing path, so two mentions mean that both faults were told in one
    // run.
    EXPECT_EQ(countOf(postProcess(exampleFiles() + twoFaults).err, missing.toStdString()), 2);
    // A run whose results would go nowhere does not start.
    const t_processResult nowhere = postProcess(exampleFiles() + t_keys{{"postOutFile", ""}});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "Post-processing has nowhere to write its results: set postOutFile, "
                           "logFile or nmeaFile\n");

    const t_keys antenna = {{"pppAntenna", "ODD"}};
    // A file that can't be read and one without any content are treated alike: the run exits with
    // 1 and names the file.
    for (const QString& antex : {missing, dir.write("empty.atx", "")}) {
        const t_processResult result =
            postProcess(exampleFiles() + antenna + t_keys{{"pppAntex", antex}});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr("wrong ANTEX file: "));
        EXPECT_EQ(countOf(result.err, antex.toStdString()), 1) << result.err;
        // The status of 1 does not mean that there are no results: all epochs are still there,
        // without the antenna's offsets.
        EXPECT_EQ(solutionsIn(dir.read("out")).size(), 120U);
    }
}

TEST_F(PppProgramTest, PostProcessingNamesAMissingAntennaOnce) {
    ASSERT_EQ(replayExample().status, 0);
    std::string atx = "START OF ANTENNA";
    // ANTEX labels start in column 61, so the text before each is filled up to 60 characters. In
    // the next line the name takes 20 and the blanks 40.
    atx.insert(0, 60, ' ');
    atx += "\nOTHER           NONE" + std::string(40, ' ') + "TYPE / SERIAL NO\n" +
           std::string(60, ' ') + "END OF ANTENNA\n";
    const QString antex = dir.write("other.atx", atx);
    const t_processResult result =
        postProcess(exampleFiles() + t_keys{{"pppAntenna", "ODD"}, {"pppAntex", antex}});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string told = "ANTEX: antenna >ODD< not found in " + antex.toStdString() + "\n";
    // A readable file that lacks the antenna is only worth a warning. It has to be the whole of
    // standard error, and the status stays 0, in contrast to a file that is missing or empty.
    EXPECT_EQ(result.err, told);
    EXPECT_EQ(countOf(dir.read("out"), told), 1);
    EXPECT_EQ(solutionsIn(dir.read("out")).size(), 120U);

    // Nor does a file that is not needed stop the run.
    EXPECT_EQ(postProcess(exampleFiles() + t_keys{{"pppAntex", dir.path("none.atx")}}).status, 0);
}

TEST_F(PppProgramTest, PostProcessingWithoutAPositionSaysWhy) {
    ASSERT_EQ(replayExample().status, 0);
    // The example's sky, 208 weeks earlier.
    constexpr double kYearsSec = 208.0 * kSecondsPerWeek;
    const t_madeUpStation earlier("GR", t_madeUpStation::defaultStart() - kYearsSec);
    const QString oldNavigation = dir.path("BRDC1400.20P");
    t_rnxNavFile navFile(oldNavigation, t_rnxNavFile::outputFile);
    navFile.setVersion(3.04);
    navFile.writeHeader({"TEST", "", ""});
    for (const t_ephPtr& eph : earlier.ephemerides()) {
        navFile.writeEph(*eph);
    }
    // The program reads this file next, so it has to be complete and closed by then.
    ASSERT_TRUE(navFile.close());

    // Each reason is the whole of standard error. The first run has records, but for the wrong
    // years. The second names a corrections file that is empty, which is not the same as an empty
    // postCorrFile: that one gives Single Point Positioning instead.
    const std::pair<t_keys, std::string> failures[] = {
        {{{"postNavFile", oldNavigation}},
         "Post-processing gave no position: no record of " + oldNavigation.toStdString() +
             " is valid at the time of the observations, 2024-05-15 10:00:00 to 2024-05-15 "
             "10:09:55\n"},
        {{{"postCorrFile", dir.write("empty.corr", "")}},
         "Post-processing gave no position in any of its 120 epochs\n"},
    };
    for (const auto& [keys, reason] : failures) {
        const t_processResult result = postProcess(exampleFiles() + kPhaseModel + keys);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(result.err, reason);
        EXPECT_THAT(dir.read("out"), Not(HasSubstr("  PPP ")));
    }
    // Between the filter's warnings.
    const t_processResult wrongStart = postProcess(
        exampleFiles() + kPhaseModel +
        t_keys{{"pppRefCrdX", "4180000000"}, {"pppRefCrdY", "660000"}, {"pppRefCrdZ", "4756600"}});
    // The X coordinate is about 650 times the Earth's radius, so no observation fits the place
    // from which the filter starts.
    EXPECT_EQ(wrongStart.status, 1);
    EXPECT_EQ(
        countOf(wrongStart.err,
                "\nPost-processing gave no position in any of its 120 epochs; the filter "
                "starts from the reference coordinates pppRefCrdX, pppRefCrdY and pppRefCrdZ, "
                "4180000000.000 660000.000 4756600.000 m\n"),
        1)
        << wrongStart.err;
}

TEST_F(PppProgramTest, AReplayWithoutAPositionSaysWhy) {
    // Each case changes only the keys it lists; the Y and Z in the first message are the example's
    // own. The limits for sigmas keep their squares within a double: 1e150 squared is 1e300, while
    // 1e300 squared overflows. pppSigTrpP may be 0, so its range starts there.
    const std::pair<QStringList, std::string> failures[] = {
        {{"--key", "pppRefCrdX", "4180000000"},
         "DEMO: PPP gave no position in any of its 120 epochs; the filter starts from the "
         "reference coordinates pppRefCrdX, pppRefCrdY and pppRefCrdZ, 4180000000.000 660000.000 "
         "4756600.000 m\n"},
        {{"--key", "pppMount", "ELSE"},
         "PPP gave no position: the recording holds no stream ELSE, which pppMount names\n"},
        // Where the filter never starts, the coordinates are not to blame.
        {{"--key", "pppMount", "SSR"},
         "PPP gave no position: no observations came from stream SSR, which pppMount names\n"},
        {{"--key", "pppCorrMount", "ELSE"},
         "PPP got no corrections: the recording holds no stream ELSE, which pppCorrMount names\n"},
        {{"--key", "pppCorrMount", "DEMO"},
         "DEMO: PPP gave no position in any of its 120 epochs; no corrections came from stream "
         "DEMO, which pppCorrMount names\n"},
        {{"--key", "miscMount", "ELSE", "--key", "scanRTCM", "2"},
         "The scan listed nothing: the recording holds no stream ELSE, which miscMount names\n"},
        {{"--key", "combineStreams", "ELSE AC 1"},
         "Not combined: the recording holds no stream ELSE, which combineStreams row 1 names\n"},
        // Sigmas that the filter divides by, or whose squares are no number.
        {{"--key", "pppSigmaCode", "0"},
         "rux: --key pppSigmaCode: \"0\" is not a number from 1e-150 to 1e+150\n"},
        {{"--key", "pppSigmaPhase", "1e300"},
         "rux: --key pppSigmaPhase: \"1e300\" is not a number from 1e-150 to 1e+150\n"},
        {{"--key", "pppSigCrd0", "0"},
         "rux: --key pppSigCrd0: \"0\" is not a number from 1e-150 to 1e+150\n"},
        {{"--key", "pppSigTrpP", "1e300"},
         "rux: --key pppSigTrpP: \"1e300\" is not a number from 0 to 1e+150\n"},
    };
    for (const auto& [keys, reason] : failures) {
        const t_processResult result = replayExample(keys);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_EQ(countOf(result.err, reason), 1) << result.err;
        // The hint at the coordinates must come in the first case, where it is part of the reason,
        // and stay away in the others.
        EXPECT_EQ(countOf(result.err, "reference coordinates"),
                  countOf(reason, "reference coordinates"))
            << result.err;
    }
    // A replay does not write to the serial port, and so does not need its stream.
    QFile::remove(dir.path("log_240515"));
    // The log of the earlier replays has been removed just before, so the one line counted below
    // is from this run.
    const t_processResult serial = replayExample({"--key", "serialMountPoint", "ELSE"});
    EXPECT_EQ(serial.status, 0) << serial.err;
    EXPECT_EQ(countOf(dir.read("log_240515"),
                      " The recording holds no stream ELSE, which serialMountPoint names\n"),
              1);
}

TEST_F(PppProgramTest, ALiveStreamServesItsPositionOnTheNmeaPort) {
    const ruxTime now = currentGPSTime();
    // Epochs start a minute in the past, at a whole second, so that the loop below can go forward
    // quickly and the times are still recent enough for a live stream.
    const t_madeUpStation station("GR", {now.gpsw(), std::floor(now.gpssec()) - 60.0});
    t_scriptedCaster caster(t_scriptedCaster::answer(kIcyOk + station.stationFrames()));
    const int port = freePort();
    t_process rux(ruxProgram(),
                  ruxArguments(dir, {{"mountPoints", caster.url("LIVE") + " RTCM_3 0 0 no 1"},
                                     {"pppSPP", "Realtime-SPP"},
                                     {"pppMount", "LIVE"},
                                     {"nmeaPort", QString::number(port)}}));
    t_portClient client(port);

    ruxTime time = station.start();
    // Each poll sends one more epoch, 0.1 s later than the last, until two positions have come
    // back. What is sent before the stream is ready may be lost without harm.
    EXPECT_TRUE(waitUntil([&] {
        time = time + 0.1;
        caster.send(encodeMsm(station.observations(time)));
        return countOf(client.received(), "$GPGGA") >= 2;
    }));
    // The A marks a valid position in GPRMC. Latitude and longitude are degrees and minutes, 48°
    // 31.95' and 8° 58.35'; two values for the second decimal allow about 37 m in latitude.
    EXPECT_THAT(client.received(), testing::ContainsRegex(",A,4831.9[56].,N,00858.3[56].,E,"));
    EXPECT_EQ(rux.interrupt().status, 0);
}

TEST_F(PppProgramTest, ARealStationFromFiles) {
    REQUIRE_TEST_DATA();
    const Vector3 marker(3582104.769, 532590.179, 5232755.149);
    // The offset from the marker in metres, turned into north, east and up at the marker.
    const auto neuOf = [&](const Vector3& xyz) { return xyz2neu(xyz2ell(marker), xyz - marker); };
    const QString observations = unpackedTestData("esbc/esbc_00-12.obs.gz", dir);
    const QString navigation = unpackedTestData("esbc/esbc.nav.gz", dir);
    const QString corrections = unpackedTestData("esbc/esbc_00-12.corr.gz", dir);
    const QString withoutRates = dir.write("rates0.corr", withoutClockRates(readFile(corrections)));
    // If nothing had been changed, the runs with withoutRates would only repeat the others.
    ASSERT_NE(readFile(withoutRates), readFile(corrections));

    // GLONASS off and on, each with the clock rates as sent and with rates of 0; all four have to
    // meet the same limits.
    for (const auto& [glonass, corrFile] :
         {std::pair("0", corrections), std::pair("2", corrections), std::pair("0", withoutRates),
          std::pair("2", withoutRates)}) {
        SCOPED_TRACE(std::string(glonass) + " " + corrFile.toStdString());
        const t_keys keys = esbcModel() + t_keys{{"postObsFile", observations},
                                                 {"postNavFile", navigation},
                                                 {"postCorrFile", corrFile},
                                                 {"pppGLONASS", glonass}};
        const t_solutions fixed = postProcessed(keys + t_keys{{"pppSigCrdP", "0"}});
        // At one epoch every 30 s, 12 hours have 1440, so up to seven may go without a solution.
        ASSERT_GE(fixed.size(), 1433U);
        // With pppSigCrdP at 0 the station is taken as fixed, so the last epoch rests on the whole
        // run.
        const Vector3 offset = neuOf(fixed.at("11:59:30.0"));
        EXPECT_LT(offset.head<2>().norm(), 0.01);
        EXPECT_NEAR(offset.z(), -0.037, 0.008); // the antenna's variations are not modelled

        t_solutions moving = postProcessed(keys);
        ASSERT_GE(moving.size(), 1433U);
        // Leaves out the first two hours, in which the filter still settles. The keys compare as
        // text: "01:59:30.0" sorts before "02:00", and "02:00:00.0" after it.
        moving.erase(moving.begin(), moving.lower_bound("02:00"));
        Eigen::Array3d variance = Eigen::Array3d::Zero();
        for (const auto& [time, xyz] : moving) {
            // The squares are of the distance to the marker, not to the run's own mean, so a
            // constant offset counts too. The size is the one after the erase.
            variance += neuOf(xyz).array().square() / moving.size();
        }
        EXPECT_TRUE((variance.sqrt() < Eigen::Array3d(0.035, 0.035, 0.085)).all())
            << variance.sqrt();
    }
}

TEST_F(PppProgramTest, ARealStationFromStreamsAsGpsdecodeReadsIt) {
    REQUIRE_TEST_DATA();
    const QString recording = unpackedTestData("esbc/esbc_00-02.raw.gz", dir);
    // Not quite the marker of the test before: it differs by 5 mm, 18 mm and 2 mm, more than the
    // limit of 1 cm below would leave room for.
    const Vector3 expected(3582104.764, 532590.197, 5232755.147);
    for (const std::string glonass : {"0", "2"}) {
        SCOPED_TRACE(glonass);
        // Gives each round files of its own, so that the second reads nothing of the first.
        const QString run = QString::fromStdString("glonass" + glonass + "_");
        const t_processResult result =
            replay(dir, recording,
                   esbcModel() + t_keys{{"pppSPP", "Realtime-PPP"},
                                        {"pppMount", "ESBC"},
                                        {"pppGLONASS", QString::fromStdString(glonass)},
                                        {"pppSigCrdP", "0"},
                                        {"corrTime", "0"},
                                        {"logFile", dir.path(run + "log")},
                                        {"nmeaFile", dir.path(run + "nmea")}});
        ASSERT_EQ(result.status, 0) << result.err;
        const t_solutions solutions = solutionsIn(dir.read(run + "log_200625"));
        ASSERT_GE(solutions.size(), 240U);
        EXPECT_LT((solutions.at("01:59:30.0") - expected).norm(), 0.01);

        // gpsdecode turns the sentences into JSON, one report on each line. Several can carry the
        // same time, and tail takes the last of them.
        const std::string fix =
            runProcess("sh", {"-c", R"(gpsdecode <"$0" | grep 'TPV.*T01:59:30' | tail -n 1)",
                              dir.path(run + "nmea")})
                .out;
        // If no report was found, the object is empty and its values read as 0, so the checks
        // below fail with `fix` as their message.
        const QJsonObject place = QJsonDocument::fromJson(fix.c_str()).object();
        // 1e-7 degrees are 1.1 cm to the north and 0.6 cm to the east.
        EXPECT_NEAR(place["lat"].toDouble(), xyz2ell(expected).latitude * kDegPerRad, 1e-7) << fix;
        EXPECT_NEAR(place["lon"].toDouble(), xyz2ell(expected).longitude * kDegPerRad, 1e-7);
        // altHAE is the height above the ellipsoid, the same as that of xyz2ell(), and not the one
        // above sea level.
        EXPECT_NEAR(place["altHAE"].toDouble(), xyz2ell(expected).height, 0.01);
    }
}

TEST_F(PppProgramTest, RealCodesAloneFromRinex2) {
    REQUIRE_TEST_DATA();
    // Without corrections and without kPhaseModel, only codes and broadcast orbits are used.
    const t_solutions solutions = postProcessed({{"postObsFile", testData("rinex/07590920.05o")},
                                                 {"postNavFile", testData("rinex/07590920.05n")}});
    ASSERT_EQ(solutions.size(), 120U);
    Vector3 mean = Vector3::Zero();
    for (const auto& [time, xyz] : solutions) {
        // Single epochs scatter too much for a limit of 1 m, so only their mean is compared.
        mean += xyz / solutions.size();
    }
    EXPECT_LT((mean - Vector3(-3976220.62, 3382374.04, 3652514.19)).norm(), 1.0);
}

} // namespace
