/*
 * Feeds made-up observations to the RINEX writer and checks the files that come out. The writer
 * holds an epoch until a later one shows that it is complete, or until the writer is destroyed, so
 * the tests reset it before they look at the last epoch. Settings are put in place before a writer
 * starts. Several tests start a second writer on the file of the first to check how it is
 * continued.
 */
#include "output/ruxrinex.h"
#include "support/outputfile.h"
#include "tests/support/apptest.h"
#include "tests/support/rinextext.h"

#include <QDir>
#include <QFile>

#include <list>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

namespace {

class RinexWriter : public AppTest {
protected:
    RinexWriter() {
        set("rnxPath", dir.path());
        // The reader wants an interval, or else ten epochs.
        dir.write("STAT.SKL", rnxLine("     1.000", "INTERVAL"));
    }

    // The old writer is destroyed first and so writes out what it still holds before the new one
    // looks at the files. The URL carries a user and a password, which the header comment expected
    // in the first test does not show.
    void start(const QByteArray& staID = "STAT0") {
        writer.reset();
        writer.emplace(staID, QUrl("//user:secret@caster.test:2101/STAT0"), "50.1", "8.7", "yes",
                       "N");
    }

    // Seconds count from 2024-03-01 00:00:00. Week and seconds of week come from the same time, so
    // a negative value simply falls on the day before.
    static t_obs obsAt(double seconds, t_prn prn = {'G', 5}) {
        t_obs obs;
        obs.satSys = prn.system;
        obs.satNum = prn.number;
        obs.GPSWeek = rnxTime(seconds).gpsw();
        obs.GPSWeeks = rnxTime(seconds).gpssec();
        obs.setMeasdata("C1C", 3.0, 2e7);
        obs.setMeasdata("L1C", 3.0, 1e8);
        return obs;
    }

    void put(const t_obs& obs) { writer->putObs(obs, "RTCM_3.2"); }

    // Destroying the writer puts the last epoch into the file. The name is made of STAT, day of
    // year 061 (31 + 29 + 1), the 0 of a daily file and the year 24.
    std::vector<t_rnxEpo> finish() {
        writer.reset();
        return readRnxEpochs(dir.path("STAT0610.24O"));
    }

    static constexpr int kL1 = 2; // among the default types of version 2
    // Five values go on a line, so index 6 is the second value of a satellite's second line.
    static constexpr int kL2 = 6;
    std::optional<ruxRinex> writer;
};

} // namespace

TEST_F(RinexWriter, WritesAnEpochWhenTheNextBegins) {
    start();
    put(obsAt(0));
    put(obsAt(0, {'R', 12}));
    // Both satellites belong to epoch 0, which may still grow, so no file exists yet.
    EXPECT_EQ(dir.names("*.24O").size(), 0);
    put(obsAt(1));
    // Eight default types, of which C1C and L1C have data. The others are written as 0.000 and not
    // left blank.
    const std::string values =
        "  20000000.000           0.000   100000000.000           0.000           0.000  \n"
        "         0.000           0.000           0.000  \n";
    const std::string text = dir.read("STAT0610.24O");
    EXPECT_THAT(text, testing::StartsWith("     2.11 "));
    EXPECT_THAT(text, HasSubstr(rnxLine("RTCM_3 caster.test/STAT0", "COMMENT") +
                                rnxLine("NMEA LAT=50.1 LONG=8.7", "COMMENT") +
                                rnxLine("STAT0", "MARKER NAME")));
    EXPECT_THAT(text,
                EndsWith("HEADER\n 24 03 01 00 00  0.0000000  0  2G 5R12\n" + values + values));
    EXPECT_THAT(rnxTimesMs(finish()), ElementsAre(0, 1000));
}

TEST_F(RinexWriter, AboveOneHertzEachEpochOrGridPointIsWrittenOnce) {
    // With a sampling of 5 the epochs at 4.8 and 5.2 give way to 5.0. No epoch falls exactly on
    // 10, so 9.9 stands for it, and 10.3 must not fill the same grid point again.
    const std::pair<int, std::vector<long>> cases[] = {
        {0, {4600, 4800, 5000, 5200, 9600, 9900, 10300}}, {5, {5000, 9900}}};
    for (const auto& [sampling, expected] : cases) {
        set("rnxSampl", sampling);
        start();
        for (const double seconds : {4.6, 4.8, 5.0, 5.2, 9.6, 9.9, 10.3}) {
            put(obsAt(seconds));
            // The second satellite shows that an epoch chosen for the grid is kept whole.
            put(obsAt(seconds, {'E', 40}));
        }
        const auto epochs = finish();
        EXPECT_EQ(rnxTimesMs(epochs), expected);
        EXPECT_EQ(epochs.back().rnxSat.size(), 2);
    }
}

TEST_F(RinexWriter, LearnsToWaitForASystemThatLags) {
    start();
    for (int second = 1; second <= 4; ++second) {
        put(obsAt(second));
        // R01 arrives after G05 has moved on by a second. A writer that closed an epoch at the
        // first sign of the next would lose R01 in it. The epochs at 2 and 3 are checked for both
        // satellites.
        put(obsAt(second - 1, {'R', 1}));
    }
    const auto epochs = finish();
    ASSERT_THAT(rnxTimesMs(epochs), ElementsAre(0, 1000, 2000, 3000, 4000));
    EXPECT_EQ(epochs[2].rnxSat.size(), 2);
    EXPECT_EQ(epochs[3].rnxSat.size(), 2);
}

TEST_F(RinexWriter, FlagsASlipOnTheNextPhaseThatIsWritten) {
    set("rnxSampl", 5);
    start();
    for (int second = 0; second <= 20; ++second) {
        t_obs obs = obsAt(second);
        // Just the epochs at 0, 5, 10, 15 and 20 are written. The slip at 2 has to show up at 5.
        // The slip at 12 would show up at 15, but the phase is 0 there, so the flag waits until
        // 20. The -1 of the other seconds raises no flag.
        obs.slipCntL1 = second == 2 || second == 12 ? second : -1;
        if (second == 15) {
            obs.measValues[obsSlot(e_bandGroup::l1, e_obsKind::phase)] = 0.0;
        }
        put(obs);
    }
    std::vector<int> flags;
    for (const t_rnxEpo& epoch : finish()) {
        flags.push_back(epoch.rnxSat[0].obs[kL1].lli);
    }
    EXPECT_THAT(flags, ElementsAre(0, 1, 0, 0, 1));
}

TEST_F(RinexWriter, Version2TakesTheCivilL2UntilThePCodeComes) {
    start();
    for (int second = 0; second < 3; ++second) {
        t_obs obs = obsAt(second);
        obs.setMeasdata("L2L", 3.0, 7.0);
        // L2W is there at second 1 alone. Before it, L2L fills the field with 7.0. Its arrival
        // gives 8.0 with indicator 1, because the phase of another signal starts with another
        // ambiguity. After that the field stays empty when L2W is absent and does not go back to
        // L2L.
        obs.setMeasdata("L2W", 3.0, second == 1 ? 8.0 : 0.0);
        put(obs);
    }
    const auto epochs = finish();
    EXPECT_EQ(epochs[0].rnxSat[0].obs[kL2], (t_rnxValue{7.0}));
    EXPECT_EQ(epochs[1].rnxSat[0].obs[kL2], (t_rnxValue{8.0, 1}));
    EXPECT_EQ(epochs[2].rnxSat[0].obs[kL2], t_rnxValue());
}

TEST_F(RinexWriter, ClosesAFileAtTheEndOfItsPeriodAndStartsTheScript) {
    // The script appends its first argument to a log beside itself, so the test can see which file
    // it was called for.
    const QString script = dir.write("script", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
    set("rnxScript", script);
    set("rnxV3", 2);
    set("rnxIntr", "15 min");
    set("mountPoints", QStringList{"//h:1/ST/T0 RTCM_3 50 8 no N", "//h:1/ST/T1 RTCM_3 50 8 no N"});
    start("ST/T0");
    // One second before midnight belongs to the quarter hour from 23:45 of day 060, hence 060X45
    // with X for hour 23. Second 1800 is 00:30 of day 061, hence 061A30, and it closes the first
    // file.
    put(obsAt(-1));
    put(obsAt(1800));
    writer.reset();
    EXPECT_THAT(dir.names("*.24O"), ElementsAre("ST_T060X45_0.24O", "ST_T061A30_0.24O"));
    for (const QString& name : dir.names("*.24O")) {
        EXPECT_THAT(dir.read(name), HasSubstr("Default set of observation types used"));
        EXPECT_THAT(dir.read(name), EndsWith("\n>" + std::string(30, ' ') + "4  1\nEND OF FILE\n"));
    }
    const std::string closed = dir.path("ST_T060X45_0.24O").toStdString() + '\n';
    // The script runs as a process of its own, so the log is polled until it holds the path of the
    // closed file.
    EXPECT_TRUE(waitUntil([&] { return dir.read("script.log") == closed; }));
}

TEST_F(RinexWriter, SaysOnceWhyTheScriptCannotStart) {
    const QString plain = dir.write("plain", "#!/bin/sh\n");
    // A name without a slash is looked up in PATH, while the paths are checked for being there,
    // being a file and being executable.
    const std::pair<QString, std::string> cases[] = {
        {dir.path("absent"), "No such file or directory"},
        {plain, "it is not executable"},
        {dir.path(), "it is no file"},
        {"no-such-script-anywhere", "no such program in PATH"},
    };
    set("rnxIntr", "15 min");
    for (const auto& [script, reason] : cases) {
        set("rnxScript", script);
        start();
        put(obsAt(-1));
        put(obsAt(1800)); // closes the first file
        writer.reset();
        // Messages pile up over the rounds, but each one names its script, so the count concerns
        // this round alone.
        EXPECT_EQ(countOf(messages(),
                          "Cannot start rnxScript " + script.toStdString() + ": " + reason + '\n'),
                  1)
            << messages();
    }
}

TEST_F(RinexWriter, AppendsInTheLayoutThatTheFileHas) {
    // The settings here do not ask for version 3, and the types stand in an unusual order. The new
    // epoch has to follow the file in both, phase before code, or its values would be read under
    // the wrong types.
    const std::string header = rnxHeader(3.04, {"G    2 L1C C1C"});
    dir.write("STAT0610.24O", header);
    // The station's skeleton gives the MARKER NAME that the file carries.
    dir.write("STAT.SKL", rnxLine("SITE", "MARKER NAME") + rnxLine("     1.000", "INTERVAL"));
    set("rnxAppend", 2);
    start();
    put(obsAt(0));
    writer.reset();
    EXPECT_EQ(dir.read("*.24O"), header + "> 2024 03 01 00 00  0.0000000  0  1\n"
                                          "G05 100000000.000    20000000.000  \n");
}

TEST_F(RinexWriter, AppendsBehindTheLastWholeEpoch) {
    set("rnxAppend", 2);
    const auto run = [this](int second) {
        start();
        // Thirteen satellites force a continuation of the epoch line in version 2, so a cut can
        // also fall between the two.
        for (int number = 1; number <= 13; ++number) {
            put(obsAt(second, {'G', number}));
        }
        writer.reset();
        return dir.read("*.24O");
    };
    for (const int version3 : {0, 2}) {
        set("rnxV3", version3);
        // Emptied because a writer that appends keeps the layout it finds: the round for version 3
        // would otherwise go on in version 2.
        dir.write("STAT0610.24O", "");
        const std::size_t first = run(0).size();
        const std::string both = run(1);
        // The search starts before the final newline and so finds the one in front of the last
        // line.
        const std::size_t lastLine = both.rfind('\n', both.size() - 2) + 1;
        // The cuts fall within the epoch line, further into the epoch, and at and inside its last
        // line. The broken epoch has to be removed and written anew, which makes the text equal to
        // the uncut one.
        for (const std::size_t size : {first + 5, first + 40, first + 75, lastLine, lastLine + 9}) {
            dir.write("STAT0610.24O", both.substr(0, size));
            EXPECT_EQ(run(1), both) << size - first;
        }
    }
}

TEST_F(RinexWriter, ContinuesAFileInPlaceOfItsEndOfFile) {
    const auto run = [this](int second) {
        start();
        put(obsAt(second));
        put(obsAt(second + 1));
        writer.reset();
        return dir.read("*.24O");
    };
    for (const int version3 : {0, 2}) {
        set("rnxV3", version3);
        set("rnxAppend", 0);
        std::string text;
        {
            // A stream that is restarted within the run, say for a new password.
            const t_interruptedFiles interrupted;
            dir.write("STAT0610.24O", "");
            run(0);
            text = run(2);
        }
        // Two writers have closed the file, yet version 3 has one END OF FILE: the second replaced
        // that of the first with its epochs. Version 2 gets none.
        const int ends = version3 ? 1 : 0;
        EXPECT_EQ(countOf(text, "END OF FILE"), ends) << version3;
        if (version3) {
            EXPECT_THAT(text, EndsWith("\n>" + std::string(30, ' ') + "4  1\nEND OF FILE\n"));
        }
        // A later run that appends.
        set("rnxAppend", 2);
        text = run(4);
        EXPECT_EQ(countOf(text, "END OF HEADER"), 1);
        // A writer that appends takes the closing event away and writes none itself, so that the
        // file can be continued.
        EXPECT_EQ(countOf(text, "END OF FILE"), 0) << version3;
        EXPECT_THAT(rnxTimesMs(readRnxEpochs(dir.path("STAT0610.24O"))),
                    ElementsAre(0, 1000, 2000, 3000, 4000, 5000));
    }
}

TEST_F(RinexWriter, WritesOnlyEpochsLaterThanTheLastOfTheFile) {
    const auto run = [this](std::initializer_list<std::pair<double, t_prn>> records) {
        start();
        for (const auto& [seconds, prn] : records) {
            put(obsAt(seconds, prn));
        }
        return rnxTimesMs(finish());
    };
    const t_prn gps = {'G', 5};
    const t_prn glonass = {'R', 1};
    for (const int version3 : {0, 2}) {
        set("rnxV3", version3);
        set("rnxAppend", 2);
        dir.write("STAT0610.24O", "");
        // A run that appends, and a restart whose stream resends its last seconds.
        EXPECT_THAT(run({{0, gps}, {1, gps}, {2, gps}, {3, gps}}),
                    ElementsAre(0, 1000, 2000, 3000));
        // Seconds 1 to 3 are already in the file and are dropped; 4 and 5 are added.
        EXPECT_THAT(run({{1, gps}, {2, gps}, {3, gps}, {4, gps}, {5, gps}}),
                    ElementsAre(0, 1000, 2000, 3000, 4000, 5000));
        EXPECT_THAT(messages(), HasSubstr("STAT0: epoch(s) not later than the last of "));
        // A satellite that comes late with an old epoch, long after the stream has moved on.
        dir.write("STAT0610.24O", "");
        // R01 at 12 would belong between the epochs at 10 and 20, which are already in the file,
        // so it is left out.
        EXPECT_THAT(run({{10, gps}, {20, gps}, {30, gps}, {31, gps}, {12, glonass}, {32, gps}}),
                    ElementsAre(10000, 20000, 30000, 31000, 32000));
    }
}

TEST_F(RinexWriter, NeverSharesAFileWithAnotherStream) {
    // A list builds its elements in place and does not move them. The writers stay alive together,
    // so their files are in use at the same time.
    std::list<ruxRinex> writers;
    for (const char* staID : {"STAT0", "STAT1", "STAT1"}) {
        ruxRinex& added = writers.emplace_back(staID, QUrl(), "", "", "no", "N");
        added.putObs(obsAt(0), "RTCM_3");
        added.putObs(obsAt(1), "RTCM_3");
    }
    // No mountpoints are configured that would tell the ids apart, so the three want the same
    // name. The second adds its _1, and the third, with the same id, a further _2.
    EXPECT_THAT(dir.names("*O"), ElementsAre("STAT0610.24O", "STAT0610_1.24O", "STAT0610_1_2.24O"));
}

TEST_F(RinexWriter, ContinuesOnlyAFileThatCarriesItsMarkerName) {
    set("rnxAppend", 2);
    // STAT0 of a second broadcaster runs as STAT0_2, whose files end in "_0_2".
    set("mountPoints", QStringList{"//a:1/STAT0 RTCM_3 50 8 no N", "//a:1/STAT1 RTCM_3 50 8 no N",
                                   "//b:1/STAT0 RTCM_3 50 8 no N"});
    dir.write("STAT_0.SKL", rnxLine("     1.000", "INTERVAL"));
    // Another station's epochs under its header, as a run with other names may have left them.
    const std::string other = rnxHeader(3.04, {"G    2 L1C C1C"}) +
                              "> 2024 03 01 00 00  0.0000000  0  1\n"
                              "G05 100000000.000    20000000.000  \n";
    dir.write("STAT0610_0.24O", other);
    // The second round has to find the file that the first one moved to and continue it, not open
    // yet another.
    for (const int second : {1, 3}) {
        start();
        put(obsAt(second));
        put(obsAt(second + 1));
        writer.reset();
    }
    EXPECT_EQ(dir.read("STAT0610_0.24O"), other);
    EXPECT_THAT(dir.names("*.24O"), ElementsAre("STAT0610_0.24O", "STAT0610_0_3.24O"));
    EXPECT_THAT(rnxTimesMs(readRnxEpochs(dir.path("STAT0610_0_3.24O"))),
                ElementsAre(1000, 2000, 3000, 4000));
    // Once in each run.
    EXPECT_EQ(countOf(messages(), "STAT0: " + dir.path("STAT0610_0.24O").toStdString() +
                                      " holds the epochs of another station, so its own go to " +
                                      dir.path("STAT0610_0_3.24O").toStdString() + '\n'),
              2)
        << messages();
}

TEST_F(RinexWriter, SaysOnceThatAFileCannotBeWrittenAndTriesAgain) {
    set("rnxPath", dir.path("absent"));
    start();
    for (int second = 0; second < 4; ++second) {
        // Epochs 0 to 2 fail as their successors arrive, with one message for the three. Epoch 3
        // is still held when the directory appears, so the reset writes it, behind a header of its
        // own.
        put(obsAt(second));
    }
    QDir(dir.path()).mkdir("absent");
    writer.reset();
    EXPECT_EQ(countOf(messages(), "absent/STAT0610.24O: No such file"), 1);
    EXPECT_THAT(readFile(dir.path("absent/STAT0610.24O")),
                HasSubstr("END OF HEADER\n 24 03 01 00 00  3.0"));
}
