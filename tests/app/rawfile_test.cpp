/*
 * Records data blocks through the application and reads them back through ruxRawFile, fixing the
 * format byte by byte. A recording starts with a version line; each block then has a header of
 * time, station, format and data length, followed by the data, and a line feed parts it from the
 * next block. The tests cover the change of day, cut or damaged input, foreign files, continuing
 * an existing file and a failed write.
 */
#include "app/ruxapp.h"
#include "app/ruxrawfile.h"
#include "app/ruxutils.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;

namespace {

class RawFile : public AppTest {
protected:
    /// "time station format data|" for each block, and then the error, if any.
    std::string readBack(std::string_view content) {
        ruxRawFile file(dir.write("replay", content).toUtf8(), "", ruxRawFile::inputFile);
        std::string text;
        // An empty chunk ends the loop at a normal end and at an error alike, so the error text is
        // added afterwards. While reading, currentGPSTime() gives the time of the block just read.
        for (QByteArray data = file.readChunk(); !data.isEmpty(); data = file.readChunk()) {
            text += currentGPSTime().timestr(0) + ' ';
            text += (file.staID() + ' ' + file.format() + ' ' + data + '|').toStdString();
        }
        return text + file.error();
    }
};

} // namespace

TEST_F(RawFile, RecordsAllStationsDayByDayAndReadsThemBack) {
    t_fakeClock clock("2012-09-20T23:59:59");
    set("rawOutFile", dir.path("raw"));
    // These are 3 + 26 = 29 bytes with a line feed, a NUL and a copy of the version line, so only
    // the length in the header tells where the data end.
    const std::string awkward = "\n\0\xD3"s + "1 Version of RUX raw file\n";
    app().writeRawData("abc", "A", "RTCM_3");
    app().writeRawData(QByteArray::fromStdString(awkward), "B", "ZERO");
    clock.advance(1s);
    app().writeRawData("d", "C D", "RTCM_3");

    const std::string firstDay = dir.read("raw_120920");
    EXPECT_EQ(firstDay, "1 Version of RUX raw file\n2012-09-20T23:59:59 A RTCM_3 3\nabc"
                        "\n2012-09-20T23:59:59 B ZERO 29\n" +
                            awkward);
    const std::string blocks = "23:59:59 A RTCM_3 abc|23:59:59 B ZERO " + awkward + '|';
    EXPECT_EQ(readBack(firstDay), blocks);
    // The files of two days may be joined and read as one. The space in "C D" was written as an
    // underscore, because spaces part the header's fields.
    EXPECT_EQ(readBack(firstDay + dir.read("raw_120921")), blocks + "00:00:00 C_D RTCM_3 d|");
}

TEST_F(RawFile, ACutOffEndIsNormalButADamagedHeaderIsNot) {
    const std::string start = "1 Version of RUX raw file\n2012-09-20T10:00:00 A F 1\na\n";
    EXPECT_EQ(readBack(start + "2012-09-20T10:00:01 A F 2000000000\nbc"),
              "10:00:00 A F a|10:00:01 A F bc|");
    EXPECT_EQ(readBack(start + "2012-09-20T10:0"), "10:00:00 A F a|");
    EXPECT_THAT(readBack("1 Version of RUX raw file"), EndsWith("the recording is empty"));

    // Block 1 is sound, so the error must name block 2. A length of 0 counts as damage too.
    for (const std::string& header :
         {"2012-09-20T10:00:01 A 1"s, "yesterday A F 1"s, "2012-09-20T10:00:01 A F -1"s,
          "2012-09-20T10:00:01 A F 0"s, "2012-09-20T10:00:01 A F 1x"s, std::string(9999, 'x')}) {
        EXPECT_THAT(readBack(start + header + "\nb"), EndsWith("block 2 is damaged")) << header;
    }
}

TEST_F(RawFile, SaysThatAnotherKindOfFileIsNoRecording) {
    // A capture of RTCM 3 with line feeds in its frames, a text file, and one without any.
    for (const std::string& content : {"\xD3\x00\x13>\xD0\n\x0A\xD3\x00\x05\n\x01\x02"s,
                                       "one line\n"s, "\xD3 something else"s}) {
        EXPECT_THAT(readBack(content),
                    EndsWith("replay: it is no raw recording of RUX, which rawOutFile writes"));
    }
    EXPECT_THAT(readBack(""), EndsWith("the recording is empty"));
}

TEST_F(RawFile, IsContinuedBehindItsLastWholeBlock) {
    const t_fakeClock clock("2012-09-20T10:00:02");
    set("rnxAppend", 2);
    // The second block's data look like a block that is cut short.
    const std::string sound = "1 Version of RUX raw file\n2012-09-20T10:00:00 A F 1\na"
                              "\n2012-09-20T10:00:00 B F 28\n\n2012-09-20T10:00:00 X F 9\nx";
    const std::string last = "\n2012-09-20T10:00:01 A F 3\nb\nc";
    const std::string added = "\n2012-09-20T10:00:02 A F 1\nd";
    const auto continued = [this](const std::string& content) {
        dir.write("raw_120920", content);
        // The temporary object is destroyed at the end of this statement, before the file is read
        // again.
        ruxRawFile(dir.path("raw").toUtf8(), "", ruxRawFile::outputFile)
            .writeRawData("d", "A", "F");
        return dir.read("raw_120920");
    };
    // The 28 data bytes of block B imitate a cut block, so the end must be found by following the
    // lengths from the start.
    EXPECT_EQ(continued(sound), sound + added);
    const std::string whole = sound + last;
    // Each size leaves a proper part of a block behind the whole ones; 28, for example, keeps its
    // header and one of three data bytes. The part must go before the new block is added.
    for (std::size_t size = 0; size < last.size(); ++size) {
        EXPECT_EQ(continued(whole + last.substr(0, size)), whole + added) << size;
    }
}

TEST_F(RawFile, ThatCannotBeWrittenIsReportedOnce) {
    set("rawOutFile", dir.path("absent/raw"));
    app().writeRawData("abc", "A", "RTCM_3");
    app().writeRawData("abc", "A", "RTCM_3");
    EXPECT_EQ(splitLines(messages()).size(), 1);
    EXPECT_THAT(messages(), HasSubstr("absent/raw_"));
}
