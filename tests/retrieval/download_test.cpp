#include "app/ruxutils.h"
#include "output/rnxobsheader.h"
#include "output/skeleton.h"
#include "retrieval/sourcetable.h"
#include "tests/retrieval/peers.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/simulator.h"

#include <QTimer>

#include <thread>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Optional;
using testing::StartsWith;

namespace {

const std::string kHttpOk = "HTTP/1.0 200 OK\r\n\r\n";
const std::string kTableOk = "SOURCETABLE 200 OK\r\n\r\n";
/// A body that ends when the server closes.
const std::string kHttp11Ok = "HTTP/1.1 200 OK\r\n\r\n";

std::string skeletonText(std::string_view marker) {
    std::string text;
    appendRnxLine(text, marker, "MARKER NAME");
    appendRnxLine(text, "     2    C1    L1", "# / TYPES OF OBSERV");
    return text;
}

std::string tableNaming(const QString& base) {
    return "SOURCETABLE 200 OK\r\n\r\nNET;OTHER;;;;;none\r\nNET;EUR;;;;; " + base.toStdString() +
           " ;x\r\nSTR;STAT0;;;;;;EUR\r\nENDSOURCETABLE\r\n";
}

/// Records of other stations, before those of the stream.
std::string manyRecords(int count) {
    std::string records;
    for (int record = 0; record < count; ++record) {
        records += "STR;OTHER" + std::to_string(record) + ";;RTCM 3.3;;2;GPS;EUR;DEU\r\n";
    }
    return records;
}

/// Sends the reply in that many pieces, each after the clock has moved on by the pause, and closes.
t_scriptedCaster::t_script trickle(std::string reply, int pieces, t_clock::t_duration pause,
                                   t_fakeClock& clock) {
    return [reply = std::move(reply), pieces, pause, &clock](t_casterConnection& client) {
        client.readRequest();
        const std::size_t pieceSize = reply.size() / pieces + 1;
        for (std::size_t start = 0; start < reply.size(); start += pieceSize) {
            clock.advance(pause);
            client.send(std::string_view(reply).substr(start, pieceSize));
            std::this_thread::sleep_for(5ms); // so that the client sees each piece alone
        }
        client.close();
    };
}

class Download : public AppTest {
protected:
    std::optional<QStringList> table(const QString& version, const std::string& reply,
                                     bool alwaysRead = true) {
        caster.setScript(t_scriptedCaster::answerAndClose(reply));
        return getFullTable(version, "127.0.0.1", caster.port(), alwaysRead, stop);
    }

    t_fakeClock clock{"2024-03-13T16:35:45"};
    t_stopSignal stop;
    t_scriptedCaster caster;
};

TEST_F(Download, OnlyACompleteSourceTableIsKept) {
    const auto complete = Optional(ElementsAre("STR;A", "", "ENDSOURCETABLE"));
    EXPECT_THAT(table("2", kChunkedOk + chunk("STR;A\r\n\nENDSOURCETABLE") + chunk("")), complete);
    EXPECT_THAT(caster.received(), StartsWith("GET / HTTP/1.1\r\n"));

    EXPECT_EQ(table("1", "HTTP/1.0 404 Not Found\r\n\r\nENDSOURCETABLE\r\n"), std::nullopt);
    EXPECT_EQ(table("2", kChunkedOk + chunk("STR;B\r\n")), std::nullopt);
    EXPECT_EQ(table("R", kTableOk + "STR;B\r\n"), std::nullopt);

    EXPECT_THAT(table("1", "", false), complete);
    EXPECT_EQ(caster.connections(), 4);
}

TEST_F(Download, ATableThatKeepsComingComesWhole) {
    // A minute and a half of a broadcaster that is never silent for long, as over a slow line.
    constexpr int kPieces = 30;
    const std::string records = manyRecords(200) + "STR;STAT0;;;;;;EUR\r\nENDSOURCETABLE\r\n";
    for (const auto& [version, head] : {std::pair{"1", kTableOk}, {"2", kHttp11Ok}}) {
        caster.setScript(trickle(head + records, kPieces, 3s, clock));
        const auto lines = getFullTable(version, "127.0.0.1", caster.port(), true, stop);
        ASSERT_TRUE(lines) << version << messages();
        EXPECT_EQ(lines->filter("STR;").size(), 201) << version;
    }
}

TEST_F(Download, ATableThatIsCutShortIsReportedWithItsCaster) {
    const std::string cutShort = manyRecords(2);
    const std::string endless = manyRecords(1000);
    const std::string tooLong(17 * 1024 * 1024, 'x');
    const struct {
        const char* version;
        std::function<t_scriptedCaster::t_script()> script;
        std::string message;
    } cases[] = {
        {"1", [&] { return t_scriptedCaster::answerAndClose(kTableOk + cutShort); },
         "Incomplete source table, " + std::to_string(kTableOk.size() + cutShort.size()) +
             " bytes arrived without ENDSOURCETABLE"},
        {"2",
         [&] { return t_scriptedCaster::answerAndClose(kChunkedOk + chunk(cutShort) + chunk("")); },
         "Incomplete source table, " + std::to_string(cutShort.size()) +
             " bytes arrived without ENDSOURCETABLE"},
        // Never silent, but without end.
        {"1", [&] { return trickle(kTableOk + endless, 30, 5s, clock); }, "Reply too slow, "},
        {"2", [&] { return trickle(kHttp11Ok + endless, 30, 5s, clock); }, "Reply too slow, "},
        {"1", [&] { return t_scriptedCaster::answerAndClose(kTableOk + tooLong); },
         "Reply too long"},
        {"2", [&] { return t_scriptedCaster::answerAndClose(kHttp11Ok + tooLong); },
         "Reply too long"},
    };
    for (const auto& [version, script, message] : cases) {
        const t_scriptedCaster broadcaster(script());
        const std::string name = "127.0.0.1:" + std::to_string(broadcaster.port());
        EXPECT_EQ(getFullTable(version, "127.0.0.1", broadcaster.port(), true, stop), std::nullopt);
        EXPECT_THAT(messages(), HasSubstr(name + ": " + message)) << version;
    }
}

TEST_F(Download, AVersion1RefusalIsReportedWithTheCasterAndItsAnswer) {
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.0 401 Unauthorized\r\n\r\n",
         "server replied: the account was refused (401): \"HTTP/1.0 401 Unauthorized\"\n"},
        {"ERROR - Bad Password\r\n", "server replied: \"ERROR - Bad Password\"\n"},
        {"", "No reply\n"},
    };
    for (const auto& [reply, message] : cases) {
        EXPECT_EQ(table("1", reply), std::nullopt) << reply;
        EXPECT_THAT(messages(),
                    EndsWith("127.0.0.1:" + std::to_string(caster.port()) + ": " + message));
    }
}

TEST_F(Download, ASkeletonIsAskedForAgainWhenTheTableWasCutShort) {
    t_scriptedCaster web(t_scriptedCaster::answerAndClose(kHttpOk + skeletonText("FROM WEB")));
    const std::string sourceTable = tableNaming("http:" + web.url("skl"));
    caster.setScript(
        t_scriptedCaster::answerAndClose(sourceTable.substr(0, sourceTable.size() / 2)));
    t_skeleton skeleton(QUrl(caster.url("STAT0")), "1", &stop);
    t_rnxObsHeader header;

    EXPECT_FALSE(skeleton.readSkeleton({}, header));
    EXPECT_THAT(messages(), HasSubstr(": Incomplete source table, "));
    caster.setScript(t_scriptedCaster::answerAndClose(sourceTable));
    EXPECT_TRUE(skeleton.readSkeleton({}, header));
    EXPECT_EQ(header.markerName, "FROM WEB");
}

TEST_F(Download, AStopEndsIt) {
    caster.setScript(t_scriptedCaster::answer("SOURCETABLE 200 OK\r\n\r\nSTR;"));
    QTimer::singleShot(50ms, [&] { stop.request(); });
    EXPECT_EQ(getFullTable("1", "127.0.0.1", caster.port(), true, stop), std::nullopt);
}

TEST_F(Download, ASkeletonIsFetchedOnceADayAndAnErrorPageChangesNothing) {
    t_scriptedCaster web(t_scriptedCaster::answerAndClose(kHttpOk + skeletonText("FROM WEB")));
    caster.setScript(t_scriptedCaster::answerAndClose(tableNaming("http:" + web.url("skl"))));
    t_skeleton skeleton(QUrl(caster.url("STAT0", "me:secret")), "1", &stop);
    t_rnxObsHeader header;

    EXPECT_TRUE(skeleton.readSkeleton(dir.path("STAT.SKL"), header));
    EXPECT_THAT(web.received(), StartsWith("GET /skl/stat.skl HTTP/1.0\r\n"));
    EXPECT_EQ(countOf(web.received() + caster.received(), "Authorization"), 0);
    EXPECT_FALSE(skeleton.readSkeleton({}, header));
    EXPECT_EQ(caster.connections(), 1);

    clock.advance(24h);
    web.setScript(t_scriptedCaster::answerAndClose(kHttpOk + "<html>No such file</html>\n"));
    EXPECT_FALSE(skeleton.readSkeleton({}, header));
    EXPECT_EQ(web.connections(), 2);
    EXPECT_EQ(header.markerName, "FROM WEB");
    EXPECT_THAT(header.obsTypesV2, ElementsAre("C1", "L1"));

    clock.advance(24h);
    EXPECT_TRUE(skeleton.readSkeleton(dir.write("STAT.SKL", skeletonText("LOCAL")), header));
    EXPECT_EQ(header.markerName, "LOCAL");
    EXPECT_FALSE(t_skeleton(QUrl(caster.url("STAT0")), "N", &stop).readSkeleton({}, header));
    EXPECT_EQ(caster.connections(), 2);
}

TEST_F(Download, SkeletonsTakeTheSourceTableThatWasReadLast) {
    t_scriptedCaster first(t_scriptedCaster::answerAndClose(kHttpOk + skeletonText("FIRST")));
    t_scriptedCaster second(t_scriptedCaster::answerAndClose(kHttpOk + skeletonText("SECOND")));
    const auto skeletonMarker = [&] {
        t_rnxObsHeader header;
        t_skeleton(QUrl(caster.url("STAT0")), "1", &stop).readSkeleton({}, header);
        return header.markerName;
    };
    // As the source-table dialog reads it.
    EXPECT_TRUE(table("1", tableNaming("http:" + first.url("skl"))));
    EXPECT_EQ(skeletonMarker(), "FIRST");
    EXPECT_EQ(skeletonMarker(), "FIRST");
    EXPECT_EQ(caster.connections(), 1);

    EXPECT_TRUE(table("1", tableNaming("http:" + second.url("skl"))));
    EXPECT_EQ(skeletonMarker(), "SECOND");
    EXPECT_EQ(caster.connections(), 2);
}

TEST_F(Download, ADownloadedAndALocalSkeletonReachTheRinexHeader) {
    t_scriptedCaster web(t_scriptedCaster::answerAndClose(kHttpOk + skeletonText("FROM WEB")));
    const std::string sourceTable = tableNaming("http:" + web.url("skl"));
    const std::string stream = kIcyOk + t_simulator().stream(currentGPSTime(), 5);
    caster.setScript([=](t_casterConnection& client) {
        client.send(client.readRequest().starts_with("GET / ") ? sourceTable : stream);
        client.close();
    });
    set("rnxPath", dir.path());
    dir.write("HOME.SKL", skeletonText("LOCAL"));

    const auto remote = startStream(caster.url("STAT0"), "RTCM_3 0 0 no 1");
    const auto local = startStream(caster.url("HOME0"), "RTCM_3 0 0 no 1");
    ASSERT_TRUE(waitUntil([&] { return countOf(messages(), "Stream ended") == 2; }));
    for (const auto& [pattern, marker] : {std::pair{"STAT*O", "FROM WEB"}, {"HOME*O", "LOCAL"}}) {
        for (const std::string& line : splitLines(skeletonText(marker))) {
            EXPECT_THAT(dir.read(pattern), testing::HasSubstr(line));
        }
    }
}

TEST_F(Download, AnHttpsSkeletonUsesTlsAlsoForAVersion1Stream) {
    t_scriptedCaster web(t_scriptedCaster::answerAndClose(kHttpOk + skeletonText("FROM WEB")));
    const t_tlsFront tls(web.port());
    set("sslCaCertPath", tls.certificateFolder());
    caster.setScript(t_scriptedCaster::answerAndClose(tableNaming("https:" + tls.url("skl"))));

    t_rnxObsHeader header;
    EXPECT_TRUE(t_skeleton(QUrl(caster.url("STAT0")), "1", &stop).readSkeleton({}, header));
    EXPECT_EQ(header.markerName, "FROM WEB");
}

} // namespace
