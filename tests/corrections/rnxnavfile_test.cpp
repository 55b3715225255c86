/*
 * Writes small RINEX navigation files, reads them with t_rnxNavFile and checks which records
 * survive, when getNextEph hands them out and what error() says. An input file is read by the
 * constructor, and ephs() then gives the records; an output file needs its version and system set
 * before writeHeader. The last two tests use real data and compare the broadcast orbits with
 * precise ones.
 */
#include "output/rnxnavfile.h"
#include "support/numbertext.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const ruxTime kTen("2024-03-13T10:00:00");

// The least that the reader accepts as a header: the version, which decides the layout of the
// records, and the end mark.
std::string header(double version) {
    std::string text;
    appendRnxLine(text, formatText("%9.2f", version), "RINEX VERSION / TYPE");
    appendRnxLine(text, "", "END OF HEADER");
    return text;
}

std::string gpsText(int number, double sinceTen = 0.0, int iode = 45) {
    return t_ephGPS(sampleGps(number, kTen + sinceTen, iode), kTen).toString(3.01);
}

std::vector<std::string> satellitesOf(const QString& path) {
    const t_rnxNavFile file(path, t_rnxNavFile::inputFile);
    std::vector<std::string> names;
    for (const t_ephPtr& eph : file.ephs()) {
        names.push_back(eph->prn().toString());
    }
    return names;
}

TEST(RnxNavFile, ADamagedOrForeignRecordCostsOnlyItself) {
    const t_tempDir dir;
    std::string unreadable = gpsText(3);
    // A line is 80 characters and a line feed, so position 100 is column 19 of the second line,
    // inside its first number.
    unreadable.replace(100, 3, "nan");
    // Record 2 stops after three of its eight lines. The reader has to notice that the next line
    // starts a new satellite; counting eight lines would swallow part of what follows.
    const std::string text = header(3.04) + gpsText(1) + gpsText(2).substr(0, 3 * 81) + unreadable +
                             t_ephGal(sampleGalileo(11, kTen), kTen).toString(3.01) + "\n" +
                             t_ephGlo(sampleGlonass(4, kTen), kTen).toString(3.01) + gpsText(5) +
                             gpsText(6).substr(0, 400);
    EXPECT_THAT(satellitesOf(dir.write("a.rnx", text)), ElementsAre("G01", "R04", "G05"));

    // In version 4 the line with ">" says what comes next. G01 is of another message type, G03 has
    // no such line of its own and G04 stands behind an ionosphere mark, so G02 remains.
    const std::string version4 = header(4.0) + "> EPH G01 CNAV\n" + gpsText(1) +
                                 "> EPH G02 LNAV\n" + gpsText(2) + gpsText(3) + "> ION G04 LNAV\n" +
                                 gpsText(4);
    EXPECT_THAT(satellitesOf(dir.write("b.rnx", version4)), ElementsAre("G02"));
}

TEST(RnxNavFile, HandsRecordsOutWhenTheyAreDue) {
    const t_tempDir dir;
    // Without a wish of the corrections, GPS is due two hours ahead, GLONASS half an hour.
    const std::string glonass =
        t_ephGlo(sampleGlonass(4, kTen + 1800.0), kTen + 1800.0).toString(3.01) +
        t_ephGlo(sampleGlonass(5, kTen + 2700.0), kTen + 2700.0).toString(3.01);
    const QString path =
        dir.write("a.rnx", header(3.04) + gpsText(9, 7201, 1) + gpsText(8, 7200, 2) +
                               gpsText(7, 28799, 3) + gpsText(6, 28800, 4) + glonass);
    // Opens the file anew for each run, because getNextEph hands a record out once; a null pointer
    // means that nothing more is due.
    const auto dueOf = [&](const std::map<t_prn, int>* iods) {
        t_rnxNavFile file(path, t_rnxNavFile::inputFile);
        std::vector<int> numbers;
        while (const t_ephPtr eph = file.getNextEph(kTen, iods)) {
            numbers.push_back(eph->prn().number);
        }
        return numbers;
    };
    // GPS 8 is exactly 7200 s ahead and due, 9 is a second too far. GLONASS times fall on quarter
    // hours UTC: satellite 4 is at 10:15:18 GPS time, but 5 is at 10:30:18, 18 s beyond the half
    // hour.
    EXPECT_THAT(dueOf(nullptr), ElementsAre(8, 4));
    const std::map<t_prn, int> iods = {{{'G', 9}, 1}, {{'G', 8}, 77}, {{'G', 7}, 3}, {{'G', 6}, 4}};
    // With a list, the IOD decides. 9 and 7 match and come although more than two hours ahead, 8
    // has IOD 2 instead of 77, and 6 matches but is a full 8 hours (28800 s) ahead. GLONASS 4 is
    // not in the list and stays back.
    EXPECT_THAT(dueOf(&iods), ElementsAre(7, 9));
}

TEST(RnxNavFile, WritesWhatItReadsAndSaysWhatFails) {
    const t_tempDir dir;
    t_rnxNavFile output(dir.path("a.24g"), t_rnxNavFile::outputFile);
    output.setVersion(2.11);
    output.setGlonass(true);
    // The comment holds a backslash and an n, not real line feeds. It is split there, and the
    // empty piece in the middle gives no line, hence two COMMENT lines.
    output.writeHeader({"RUX", "me", "one\\n\\ntwo"});
    output.writeEph(t_ephGlo(sampleGlonass(4, kTen), kTen));
    ASSERT_TRUE(output.close());
    EXPECT_THAT(dir.read("a.24g"),
                testing::StartsWith("     2.11           GLONASS navigation data "));
    EXPECT_EQ(countOf(dir.read("a.24g"), "COMMENT"), 2);
    // Version 2 records have no system letter, so the R has to come from the header.
    EXPECT_THAT(satellitesOf(dir.path("a.24g")), ElementsAre("R04"));

    for (const auto direction : {t_rnxNavFile::inputFile, t_rnxNavFile::outputFile}) {
        EXPECT_THAT(t_rnxNavFile(dir.path("no/file"), direction).error(), HasSubstr("no/file"));
    }
    EXPECT_THAT(t_rnxNavFile(dir.write("junk", "hello\n"), t_rnxNavFile::inputFile).error(),
                HasSubstr("no RINEX header"));
    EXPECT_THAT(t_rnxNavFile(dir.write("empty", ""), t_rnxNavFile::inputFile).error(),
                testing::EndsWith("empty: it is empty"));
}

TEST(RnxNavFile, ReadsRealFilesToTheirEnd) {
    REQUIRE_TEST_DATA();
    // The GPS and GLONASS records of each file, as counted by hand; in version 4 only those of the
    // legacy messages.
    const std::pair<QString, std::size_t> files[] = {
        {"07590920.05n", 162},
        {"14601736.18n", 7},
        {"CBW100NLD_R_20210010000_01D_MN.rnx", 2},
        {"KMS300DNK_R_20221591000_01H_MN.rnx", 54},
        {"cbw10010.21n", 187},
        {"dlf10010.21g", 7},
    };
    for (const auto& [name, numRecords] : files) {
        const t_rnxNavFile file(testData("rinex/" + name), t_rnxNavFile::inputFile);
        EXPECT_EQ(file.error(), "") << name.toStdString();
        EXPECT_EQ(file.ephs().size(), numRecords) << name.toStdString();
    }
}

TEST(RnxNavFile, BroadcastOrbitsAgreeWithPreciseOnes) {
    REQUIRE_TEST_DATA();
    const t_tempDir dir;
    const t_rnxNavFile nav(unpackedTestData("esbc/esbc.nav.gz", dir), t_rnxNavFile::inputFile);
    std::multimap<t_prn, t_ephPtr> healthy;
    for (const t_ephPtr& eph : nav.ephs()) {
        const std::vector<std::string> lines = splitLines(eph->toString(3.01));
        const bool isGps = eph->type() == t_eph::GPS;
        if (parseDouble(isGps ? columns(lines[6], 23, 19) : columns(lines[1], 61, 19)) == 0.0) {
            healthy.emplace(eph->prn(), eph);
        }
    }

    std::map<char, std::vector<double>> errors;
    ruxTime time;
    for (const std::string& line :
         splitLines(readFile(unpackedTestData("esbc/orbits.sp3.gz", dir)))) {
        const std::vector<std::string_view> words = splitWords(line);
        const auto number = [&](int i) { return parseDouble(words.at(i)).value(); };
        const auto whole = [&](int i) { return parseInt(words.at(i)).value(); };
        // An epoch line sets the time for the position lines that follow it. Positions are in
        // kilometres, and a coordinate of zero marks a missing one.
        if (line.starts_with("* ")) {
            time.set(whole(1), whole(2), whole(3), whole(4), whole(5), number(6));
        } else if (line.starts_with('P') && number(1) != 0.0) {
            const t_prn prn = t_prn::fromString(line.substr(1, 3)).value();
            const Vector3 precise = 1000.0 * Vector3(number(1), number(2), number(3));
            // A satellite has several ephemerides, and those near enough in time are all compared,
            // not just the closest.
            for (auto [eph, end] = healthy.equal_range(prn); eph != end; ++eph) {
                if (std::abs(time - eph->second->TOC()) <= (prn.system == 'G' ? 7200.0 : 900.0)) {
                    errors[prn.system].push_back(
                        (eph->second->position(time)->position - precise).norm());
                }
            }
        }
    }
    for (const auto& [system, limit] : {std::pair('G', 8.0), std::pair('R', 15.0)}) {
        // Guards the maximum below, which needs a list that is not empty, and keeps the test from
        // passing on a handful of matches.
        ASSERT_GT(errors[system].size(), 500U);
        EXPECT_LT(std::ranges::max(errors[system]), limit) << system;
    }
}

} // namespace
