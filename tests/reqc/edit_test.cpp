/*
 * Runs the "Edit/Concatenate" action, and "Analyze" for some of its failures, as a process and
 * reads the results back. The fixture's edit() puts a test's settings behind a common set, and the
 * later entry for a key wins. The tests cover cutting and thinning, merging of observation and
 * navigation files, the change between RINEX versions, and failures, which must leave the inputs
 * and an earlier output as they were. The runs within one test share a directory, so each finds
 * the output and log of the run before.
 */
#include "output/rnxnavfile.h"
#include "output/rnxobsfile.h"
#include "support/numbertext.h"
#include "tests/support/process.h"
#include "tests/support/rinextext.h"
#include "tests/support/testdata.h"

#include <QFile>
#include <gmock/gmock.h>

#include <array>
#include <set>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class RinexEditing : public testing::Test {
protected:
    /// An empty configuration file holds the defaults as a missing one does, and standard error
    /// then has only what the editing says.
    RinexEditing() { dir.write("rux.conf", ""); }

    t_processResult edit(const t_keys& more) {
        t_keys keys = {{"reqcAction", "Edit/Concatenate"},
                       {"reqcRnxVersion", "3"},
                       {"reqcOutObsFile", output},
                       {"reqcOutLogFile", dir.path("log")}};
        // Appending lets a test switch a default off with an empty value, as an empty
        // reqcOutObsFile does.
        keys.insert(keys.end(), more.begin(), more.end());
        return runRux(dir, keys);
    }

    // Code and phase are the same at all times, so epochs differ in their time and phase flag
    // alone. In RINEX 3 the text is two lines, one for the epoch and one for the satellite, and
    // KeepsWhatCameBeforeTheDamage counts on that.
    static std::string epoch(double seconds, std::uint8_t lli = 0) {
        return rnxEpochText(3.0, seconds, {{{'G', 5}, {{2e7}, {1e8, lli}}}});
    }

    t_tempDir dir;
    // Initialized from `dir`, so it must stay declared behind it.
    const QString output = dir.path("out.obs");
    const std::string header = rnxHeader(3.04, {"G    2 C1C L1C"}, 0.1);
};

} // namespace

TEST_F(RinexEditing, CutsThinsAndRenames) {
    std::string text = header;
    // The epochs run from 0.0 to 24.9 s and so reach past the time window on both sides. The flag
    // 5, binary 101, is at 6.2 s, an epoch that the thinning drops.
    for (int tenth = 0; tenth < 250; ++tenth) {
        text += epoch(tenth / 10.0, tenth == 62 ? 5 : 0);
    }
    // The old names are patterns: "SIT." matches the marker SITE, while "other" does not match the
    // empty receiver. The antenna has no old name set and is renamed unconditionally. The comment
    // holds a backslash and an n as two characters, not a line break.
    const t_processResult result = edit({{"reqcObsFile", dir.write("in.obs", text)},
                                         {"reqcSampling", "5"},
                                         {"reqcStartDateTime", "2024-03-01T00:00:05"},
                                         {"reqcEndDateTime", "2024-03-01T00:00:15"},
                                         {"reqcComment", "one\\n\\ntwo"},
                                         {"reqcOldMarkerName", "SIT."},
                                         {"reqcNewMarkerName", "PLACE"},
                                         {"reqcNewAntennaName", "A NAME THAT IS FAR TOO LONG"},
                                         {"reqcOldReceiverName", "other"},
                                         {"reqcNewReceiverName", "never"}});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto epochs = readRnxEpochs(output);
    // Both ends of the time window belong to it.
    ASSERT_THAT(rnxTimesMs(epochs), ElementsAre(5000, 10000, 15000));
    // The loss of lock at 6.2 s must move on to the next epoch written, 10 s, or the slip would
    // vanish with the dropped epoch. Just bit 0 is carried, hence 1 and not 5, and by 15 s it has
    // been handed on.
    EXPECT_EQ(epochs[1].rnxSat[0].obs[1].lli, 1);
    EXPECT_EQ(epochs[2].rnxSat[0].obs[1].lli, 0);

    const t_rnxObsHeader written = t_rnxObsFile(output).header();
    // The header has to describe the output, not the input, which starts at 0 s with an interval
    // of 0.1 s.
    EXPECT_EQ(written.startTime, rnxTime(5));
    EXPECT_EQ(written.interval, 5.0);
    // The empty line between the two is dropped.
    EXPECT_THAT(written.comments, ElementsAre("one", "two"));
    EXPECT_EQ(written.markerName, "PLACE");
    // The name is cut to 20 characters, the width of its RINEX field.
    EXPECT_EQ(written.antennaName, "A NAME THAT IS FAR T");
    EXPECT_EQ(written.receiverType, "");
}

TEST_F(RinexEditing, ConcatenatesByTimeAndAnnouncesOtherTypes) {
    const std::string later = rnxLine("  2024     3     1     0     1    0.0", "TIME OF FIRST OBS");
    // This file is first by name but last by time, so the order must come from the start times.
    // Its ending in capitals must still match "*.obs".
    dir.write("a.OBS", rnxHeader(2.11, {"     1    P2"}, 30.0, later) +
                           rnxEpochText(2.0, 60, {{{'G', 5}, {{3e7}}}}));
    // The line with flag 4 announces one header line amid the data, which reduces the types to
    // C1C. The epoch behind it still has a phase field, which must then be ignored, so epochs[1]
    // has a single value.
    dir.write("b.obs", header + epoch(0) + ">" + std::string(30, ' ') + "4  1\n" +
                           rnxLine("G    1 C1C", "SYS / # / OBS TYPES") + epoch(30));
    for (int run = 0; run < 2; ++run) { // the second finds its own output among the matches
        ASSERT_EQ(edit({{"reqcObsFile", dir.path("*.obs")}}).status, 0);
        const auto epochs = readRnxEpochs(output);
        ASSERT_THAT(rnxTimesMs(epochs), ElementsAre(0, 30000, 60000));
        EXPECT_THAT(epochs[1].rnxSat[0].obs, ElementsAre(t_rnxValue{2e7}));
        EXPECT_THAT(epochs[2].rnxSat[0].obs, ElementsAre(t_rnxValue{3e7}));
    }
    // P2 of RINEX 2 becomes C2P. The types at the start of the output do not include it, so a new
    // list has to be written before the epoch at 60 s.
    EXPECT_THAT(readFile(output), HasSubstr("\nG    1 C2P "));
    EXPECT_THAT(dir.read("log"), HasSubstr("a.OBS  start: 2024-03-01 00:01:00\n"));
}

TEST_F(RinexEditing, WritesEachEpochOfOverlappingInputsOnceAndInOrder) {
    // Both ends are included, so every(30, 0, 300) gives 11 values.
    const auto every = [](int step, int from, int to) {
        std::vector<int> seconds;
        for (int second = from; second <= to; second += step) {
            seconds.push_back(second);
        }
        return seconds;
    };
    std::vector<int> gappy = every(30, 0, 300);
    // What remains is 0, 30 and 60 s, then 180 to 300 s.
    std::erase_if(gappy, [](int second) { return second >= 90 && second <= 150; });
    // One input file: the seconds of its epochs, how many of them must be left out because the
    // other piece has already supplied them, and its marker name.
    struct t_piece {
        std::vector<int> seconds;
        long leftOut;
        std::string markerName = "SITE";
    };
    // The counts are the epochs that both pieces share: 120, 150 and 180 s in the overlap, 60 and
    // 180 s at the edges of the gap, 60, 120, 180 and 240 s for the finer sampling, 60, 90 and 120
    // s for the inner piece, and all 11 for the repeated file.
    const std::pair<const char*, std::vector<t_piece>> cases[] = {
        {"overlap", {{every(30, 0, 180), 0}, {every(30, 120, 300), 3, "OTHER"}}},
        {"a gap that a later piece fills", {{gappy, 0}, {every(30, 60, 180), 2}}},
        {"a finer sampling", {{every(60, 0, 300), 0}, {every(30, 30, 270), 4}}},
        {"a piece inside another", {{every(30, 0, 300), 0}, {every(30, 60, 120), 3}}},
        {"one file twice", {{every(30, 0, 300), 0}, {every(30, 0, 300), 11}}},
    };
    for (const double version : {2.11, 3.04}) {
        const int major = static_cast<int>(version);
        for (const auto& [name, pieces] : cases) {
            QStringList paths;
            // A set keeps the times sorted and free of duplicates, which is just what the output
            // should hold.
            std::set<long> expected;
            for (const t_piece& piece : pieces) {
                const int start = piece.seconds.front();
                // The header must give the piece's own start: 120 s becomes minute 2, second 0.
                // The factor 1.0 makes the double that %f needs.
                const std::string first = rnxLine(
                    formatText("  2024     3     1     0%6d%13.7f", start / 60, start % 60 * 1.0),
                    "TIME OF FIRST OBS");
                std::string text = rnxHeader(
                    version, {major == 2 ? "     2    C1    L1" : "G    2 C1C L1C"}, 30.0, first);
                text.replace(text.find("SITE"), 4, piece.markerName);
                for (const int second : piece.seconds) {
                    text += rnxEpochText(major, second, {{{'G', 5}, {{2e7}, {1e8}}}});
                    expected.insert(second * 1000L);
                }
                // Equal text adds the same path again instead of a copy, so "one file twice" lists
                // one name two times.
                const bool isRepeat = !paths.isEmpty() && readFile(paths.back()) == text;
                paths << (isRepeat ? paths.back()
                                   : dir.write(QString("%1.obs").arg(paths.size()), text));
            }
            // The order in which the files are given must not matter, neither for the epochs nor
            // for which piece has epochs left out.
            for (const bool reversed : {false, true}) {
                const std::string what =
                    formatText("%s, version %d%s", name, major, reversed ? ", reversed" : "");
                QStringList given = paths;
                if (reversed) {
                    std::ranges::reverse(given);
                }
                const t_processResult result = edit(
                    {{"reqcObsFile", given.join(',')}, {"reqcRnxVersion", QString::number(major)}});
                ASSERT_EQ(result.status, 0) << what << result.err;
                EXPECT_THAT(rnxTimesMs(readRnxEpochs(output)), testing::ElementsAreArray(expected))
                    << what;

                const std::string log = dir.read("log");
                long notes = 0;
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    if (pieces[i].leftOut > 0) {
                        ++notes;
                        EXPECT_THAT(log, HasSubstr(formatText("\n%ld epochs of %s left out: the "
                                                              "output had reached their time\n",
                                                              pieces[i].leftOut,
                                                              qPrintable(paths[int(i)]))))
                            << what;
                    }
                }
                // Counting over the whole log also catches a note for a piece that lost nothing.
                EXPECT_EQ(countOf(log, "left out: the output had reached"), notes) << what;
                // SITE stays the first file's name when the list is reversed, because that piece
                // starts at 0 s and the other at 120 s.
                EXPECT_EQ(countOf(log, ", \"OTHER\", differs from the first file's, \"SITE\"\n"),
                          std::string(name) == "overlap" ? 1 : 0)
                    << what;
            }
        }
    }
}

TEST_F(RinexEditing, NamesTheSystemsThatVersion2LeavesOut) {
    const auto sat = [](char system, int number) {
        return t_rnxSat{{system, number}, {{2e7}, {1e8}}};
    };
    std::string text = rnxHeader(3.04, {"G    2 C1C L1C", "C    2 C2I L2I", "J    2 C1C L1C"});
    // C07 is in both epochs but counts once, so C07, C08, C09 and J02 make the four satellites of
    // the note.
    text += rnxEpochText(3.0, 0, {sat('G', 5), sat('C', 7), sat('J', 2), sat('C', 8)});
    text += rnxEpochText(3.0, 30, {sat('G', 5), sat('C', 9), sat('C', 7)});
    const QString input = dir.write("in.obs", text);
    const std::string note = "RINEX 2 has no types for BeiDou, QZSS: 4 satellites left out";

    // The empty version overrides the fixture's 3, and the output is then RINEX 2 although the
    // input is 3.04.
    const t_processResult result = edit({{"reqcObsFile", input}, {"reqcRnxVersion", ""}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr(note));
    EXPECT_THAT(dir.read("log"), HasSubstr("\n" + note + "\n"));
    for (const t_rnxEpo& epoch : readRnxEpochs(output)) {
        EXPECT_THAT(epoch.rnxSat, ElementsAre(testing::Field(&t_rnxSat::prn, t_prn{'G', 5})));
    }

    const t_processResult kept = edit({{"reqcObsFile", input}});
    // This holds only with the configuration file that the constructor writes.
    EXPECT_EQ(kept.err, "");
    // The log is replaced by each run. If it were appended to, the note of the first run would
    // still be found.
    EXPECT_THAT(dir.read("log"), Not(HasSubstr("left out")));
}

TEST_F(RinexEditing, AFailureIsToldAndHarmsNoFile) {
    const std::string text = header + epoch(0);
    const QString input = dir.write("in.obs", text);
    // A second name for the input, which a comparison of path texts would not recognize.
    QFile::link(input, dir.path("link"));
    dir.write("out.obs", "earlier output");
    const QString navigation = dir.write(
        "header.nav", rnxLine("     3.04           N: GNSS NAV DATA    M", "RINEX VERSION / TYPE") +
                          rnxLine("", "END OF HEADER"));
    // Each entry has the settings that spoil an otherwise valid run and a part of the message
    // expected for it. The files that the entries write all exist before the first run, since the
    // table is built first. /dev/full can be opened but refuses data, so that failure comes while
    // writing. An empty reqcObsFile takes away the input that the loop supplies, which lets
    // navigation settings be tried alone.
    const std::pair<t_keys, std::string> cases[] = {
        {{{"reqcOutObsFile", dir.path("./in.obs")}}, "is also an input"},
        {{{"reqcOutLogFile", dir.path("link")}}, "is also an input"},
        {{{"reqcNavFile", dir.path("nav")}, {"reqcOutNavFile", input}}, "is also an input"},
        {{{"reqcAction", "Analyze"}, {"reqcOutLogFile", input}}, "is also an input"},
        {{{"reqcOutLogFile", output}}, "two outputs"},
        {{{"reqcOutObsFile", dir.path("absent/out")}}, "No such file"},
        {{{"reqcOutObsFile", "/dev/full"}}, "No space left"},
        {{{"reqcObsFile", dir.path("absent")}}, "absent: No such file"},
        {{{"reqcObsFile", dir.write("empty", "")}},
         "t_rnxObsFile: " + dir.path("empty").toStdString() + " is empty\n"},
        {{{"reqcAction", "Analyze"}, {"reqcObsFile", dir.path("empty")}}, "empty is empty\n"},
        {{{"reqcObsFile", ""},
          {"reqcNavFile", dir.path("empty")},
          {"reqcOutNavFile", dir.path("nav")}},
         "Cannot read " + dir.path("empty").toStdString() + ": it is empty\n"},
        {{{"reqcStartDateTime", "2024-03-01T00:00:10"}, {"reqcEndDateTime", "2024-03-01T00:00:05"}},
         "The time window ends before it begins: reqcEndDateTime 2024-03-01 00:00:05 is before "
         "reqcStartDateTime 2024-03-01 00:00:10\n"},
        {{{"reqcStartDateTime", "2024-03-02T00:00:00"}},
         "Nothing is written to " + output.toStdString() +
             ": the observation files hold no epoch from 2024-03-02 00:00:00 to their end\n"},
        {{{"reqcObsFile", dir.write("header.obs", header)}},
         "the observation files hold no epoch\n"},
        {{{"reqcObsFile", dir.write("off.obs", header + epoch(1) + epoch(2))},
          {"reqcSampling", "30"}},
         "none of the 2 epochs falls on the sampling grid of 30 s\n"},
        {{{"reqcAction", "Analyze"}, {"reqcOutLogFile", ""}},
         "The analysis has nowhere to go: set reqcOutLogFile for the report or reqcPlotDir for the "
         "plots\n"},
        {{{"reqcAction", "Analyze"}, {"reqcOutLogFile", ""}, {"reqcPlotDir", dir.path("")}},
         "or give --display so that the plots for reqcPlotDir can be drawn\n"},
        {{{"reqcObsFile", dir.path("*.none")}}, "No observation file matches"},
        {{{"reqcObsFile", ""}}, "No input file"},
        {{{"reqcObsFile", ""}, {"reqcOutObsFile", ""}}, "No input file"},
        {{{"reqcAction", "Analyze"}, {"reqcObsFile", ""}}, "No input file"},
        {{{"reqcObsFile", ""}, {"reqcNavFile", dir.path("nav")}, {"reqcOutNavFile", output}},
         "No such file"},
        {{{"reqcObsFile", dir.write("text", "not RINEX\n")}}, "not a RINEX observation file"},
        {{{"reqcOutObsFile", ""}}, "No output file is given\n"},
        {{{"reqcOutObsFile", ""}, {"reqcOutNavFile", dir.path("nav")}},
         "No output file is given for the observation files\n"},
        {{{"reqcObsFile", ""}, {"reqcNavFile", dir.path("nav")}},
         "No output file is given for the navigation files\n"},
        {{{"reqcAction", "Analyze"}, {"reqcObsFile", ""}, {"reqcNavFile", navigation}},
         "No observation file is given to analyze"},
    };
    // Taken by value, because the settings are changed below while the table is const.
    for (auto [keys, reason] : cases) {
        // Put in front so that a reqcObsFile of the case itself comes later and wins.
        keys.insert(keys.begin(), {"reqcObsFile", input});
        const t_processResult result = edit(keys);
        EXPECT_EQ(result.status, 1) << reason;
        EXPECT_THAT(result.err, HasSubstr(reason));
        // A failure that belongs to no line of a file must not name one.
        EXPECT_THAT(result.err, Not(HasSubstr("line 0"))) << reason;
        EXPECT_EQ(readFile(input), text) << reason;
        // Opening the output for writing before the run has an epoch to put there would empty it
        // and show here.
        EXPECT_EQ(readFile(output), "earlier output") << reason;
    }
    // An input that cannot be read is named once, with the reason.
    for (const QString& path : {dir.path("absent"), dir.path("empty")}) {
        // Catches a message to which two levels of error handling each add the path.
        EXPECT_EQ(countOf(edit({{"reqcObsFile", path}}).err, path.toStdString()), 1);
    }
}

TEST_F(RinexEditing, KeepsWhatCameBeforeTheDamage) {
    const std::string damaged = header + epoch(0) + "garbage\n" + epoch(1);
    const t_processResult result = edit({{"reqcObsFile", dir.write("in.obs", damaged)}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(dir.read("in.obs"), damaged);
    EXPECT_THAT(result.err, HasSubstr("in.obs, line 9"));
    EXPECT_THAT(dir.read("log"), HasSubstr("\nException t_rnxObsFile: "));
    // Reading ends at the damage, so the epoch at 1 s is lost although it is intact. The output is
    // still written, unlike in the failures above, where no epoch could be had.
    EXPECT_EQ(readRnxEpochs(output).size(), 1);
}

TEST_F(RinexEditing, RealHalvesInReverseGiveTheWhole) {
    REQUIRE_TEST_DATA();
    // A phone's file, with fractional seconds, blank fields and an empty event, and twelve hours
    // of a station that tracks six systems, which are cut between two epochs.
    const std::array<const char*, 3> cases[] = {
        {"rinex/GEOP092I.24o.gz", "2024-04-01T08:36:00", "2024-04-01T08:36:00"},
        {"esbc/esbc_00-12.obs.gz", "2020-06-25T06:00:00", "2020-06-25T05:59:30"},
    };
    for (const auto& [name, lateStart, earlyEnd] : cases) {
        const QString whole = unpackedTestData(name, dir);
        const QString halves[] = {dir.path("late"), dir.path("early")};
        // Since both ends of a window belong to it, an epoch at exactly 08:36:00 would be in both
        // halves of the first case and must still come out once. The second case leaves 30 s
        // between the halves.
        edit({{"reqcObsFile", whole},
              {"reqcOutObsFile", halves[0]},
              {"reqcStartDateTime", lateStart}});
        edit(
            {{"reqcObsFile", whole}, {"reqcOutObsFile", halves[1]}, {"reqcEndDateTime", earlyEnd}});
        // The later half is given first, so the merge has to sort by time.
        ASSERT_EQ(edit({{"reqcObsFile", halves[0] + ',' + halves[1]}}).status, 0);

        std::string expected;
        // The expected text comes from the uncut input through the same kind of writing, with
        // missing values left blank. The comparison therefore covers every field, not just the
        // epoch times.
        t_rnxObsFile input(whole);
        while (const t_rnxEpo* epoch = input.nextEpoch()) {
            appendRnxEpoch(expected, *epoch, 3.0, e_rnxMissing::blank);
        }
        // The header may differ, but starting the match at its last line rules out anything extra
        // before the first epoch.
        EXPECT_TRUE(readFile(output).ends_with("END OF HEADER\n" + expected)) << name;

        // The whole again, among its halves, adds nothing.
        ASSERT_EQ(edit({{"reqcObsFile", halves[0] + ',' + whole + ',' + halves[1]}}).status, 0);
        EXPECT_TRUE(readFile(output).ends_with("END OF HEADER\n" + expected)) << name;
    }
}

TEST_F(RinexEditing, MergesNavigationFilesInTimeOrderWithoutDuplicates) {
    REQUIRE_TEST_DATA();
    const QString gps = testData("rinex/cbw10010.21n");
    const QString glonass = testData("rinex/dlf10010.21g");
    const auto read = [](const QString& path) {
        return t_rnxNavFile(path, t_rnxNavFile::inputFile).ephs();
    };
    // The GPS file is named twice, so its ephemerides come in twice and must be written once.
    ASSERT_EQ(edit({{"reqcNavFile", gps + ',' + glonass + ',' + gps},
                    {"reqcOutNavFile", dir.path("nav")},
                    {"reqcRnxVersion", "2"}})
                  .status,
              0);
    // A RINEX 2 navigation file holds a single system, so GPS and GLONASS together are written as
    // version 3 despite the 2 asked for.
    EXPECT_THAT(dir.read("nav"), testing::StartsWith("     3.01 "));
    const auto merged = read(dir.path("nav"));
    // The two files are of different systems and have no ephemeris in common, so the sum counts
    // the repeated file once.
    EXPECT_EQ(merged.size(), read(gps).size() + read(glonass).size());
    // The order by clock reference time must hold across both systems, not just within each.
    EXPECT_TRUE(std::ranges::is_sorted(merged, {}, &t_eph::TOC));
}
