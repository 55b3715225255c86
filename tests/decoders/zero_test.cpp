/*
 * Passes raw bytes through the decoder under a fake clock and compares the files it leaves, across
 * a change of day, a name clash and a missing directory.
 */
#include "decoders/ruxzerodecoder.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"

#include <QDir>

using namespace std::literals;

class Zero : public AppTest {
protected:
    t_fakeClock clock{"2012-09-20T23:59:59"};
    std::vector<std::string> errmsg;
};

TEST_F(Zero, KeepsTheBytesInAFileForEachDay) {
    set("rnxPath", dir.path());
    ruxZeroDecoder decoder("../STA");
    EXPECT_EQ(decoder.Decode("a\0\r\n"sv, errmsg), GPSDecoder::kDecoded);
    // Two seconds lead from 23:59:59 to 00:00:01 on the 21st, so "b" belongs in a new file.
    clock.advance(2s);
    decoder.Decode("b", errmsg);
    EXPECT_EQ(readFile(dir.path(".._STA_120920")), "a\0\r\n"sv);
    // The first decoder still exists and maps to the same file name, so this one must get a
    // numbered name.
    ruxZeroDecoder("../STA").Decode("of another caster", errmsg);
    EXPECT_EQ(readFile(dir.path(".._STA_120921")), "b");
    EXPECT_EQ(readFile(dir.path(".._STA_2_120921")), "of another caster");
}

TEST_F(Zero, ReportsAFileThatFailsOnceAndTriesItAgain) {
    set("rnxPath", dir.path("later"));
    ruxZeroDecoder decoder("STA");
    EXPECT_EQ(decoder.Decode("a", errmsg), GPSDecoder::kNothingDecoded);
    EXPECT_EQ(decoder.Decode("b", errmsg), GPSDecoder::kNothingDecoded);
    EXPECT_EQ(countOf(messages(), "later/STA_120920"), 1);
    QDir(dir.path()).mkdir("later");
    EXPECT_EQ(decoder.Decode("c", errmsg), GPSDecoder::kDecoded);
    EXPECT_EQ(readFile(dir.path("later/STA_120920")), "c");
}
