// The window at work.

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "gui/ruxfigure.h"
#include "gui/ruxfigurelate.h"
#include "gui/ruxfigureppp.h"
#include "tests/gui/windowuser.h"
#include "tests/support/apptest.h"
#include "tests/support/fakeclock.h"
#include "tests/support/process.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/simulator.h"
#include "tests/support/testdata.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kNow = "2024-03-13T16:35:45";

class RunControlTest : public AppTest {
protected:
    RunControlTest() : AppTest(true) { app().setMode(ruxApp::windowMode); }

    static void stop(t_windowUser& user, const char* answer = "Yes") {
        user.expectQuestion("Stop retrieving data?", answer);
        user.click("Stop");
    }
    static void runUntil(t_windowUser& user, const char* report) {
        user.expectQuestion(report, "OK");
        user.click("Start");
        EXPECT_FALSE(user.action("Stop").isEnabled());
        EXPECT_TRUE(waitUntil([&] { return user.sawAllDialogs(); }));
        EXPECT_TRUE(user.action("Start").isEnabled());
    }
    static QString counter(t_windowUser& user) {
        return user.field<QTableWidget>("mountPoints").item(0, 7)->text();
    }

    t_fakeClock clock{kNow};
    const std::string stream = t_simulator().stream(ruxTime(kNow) - 5.0, 3);
    t_scriptedCaster caster{t_scriptedCaster::answer(kIcyOk + stream)};
};

TEST_F(RunControlTest, RetrievesAStreamChosenFromASourceTable) {
    // A real caster's table, with a hostile record among its own.
    std::string table = "SOURCETABLE 200 OK\r\n\r\nENDSOURCETABLE\r\n";
    if (hasTestData()) {
        table = readFile(testData("streams/sourcetable_2017.txt"));
    }
    table.insert(table.find("ENDSOURCETABLE"),
                 "STR;SIM 0;<b>x</b>;RTCM 3.2;;2;GPS;N;DEU; 50.5 ;1 no 1;0;0;g;none;B;N;0;\r\n");
    caster.setScript(t_scriptedCaster::answerAndClose(table));
    t_windowUser user;
    EXPECT_FALSE(user.action("Start").isEnabled());
    user.addFromCaster(caster.port(), "me@x.org", "a b@:/#%41", [&](QTableWidget& streams) {
        EXPECT_EQ(streams.rowCount(), hasTestData() ? 5 : 1);
        const auto chosen = streams.findItems("SIM 0", Qt::MatchExactly);
        ASSERT_EQ(chosen.size(), 1);
        t_windowUser::clickCell(streams, chosen[0]->row(), 0);
    });
    EXPECT_THAT(ruxSettings().list("mountPoints"), testing::IsEmpty());
    ASSERT_EQ(user.field<QTableWidget>("mountPoints").rowCount(), 1);
    user.type(user.field("rnxPath"), dir.path());

    caster.setScript(t_scriptedCaster::answer(kIcyOk + stream));
    auto* throughput = user.window().findChild<ruxFigure*>();
    auto* frames = throughput->findChild<QTimer*>();
    const auto* latency = user.window().findChild<ruxFigureLate*>();
    for (int run = 0; run < 2; ++run) {
        const int connection = caster.connections();
        user.click("Start");
        ASSERT_TRUE(waitUntil([&] { return counter(user).endsWith("kB"); }));
        EXPECT_THAT(caster.received(connection), HasSubstr("GET /SIM%200 "));
        EXPECT_THAT(
            caster.received(connection),
            HasSubstr("Basic " + QByteArray("me@x.org:a b@:/#%41").toBase64().toStdString()));
        EXPECT_TRUE(waitUntil([&] { return latency->scale().label.contains("sec"); }));
        // The throughput is the mean of ten frames of a second, which the test makes itself.
        frames->stop();
        for (int frame = 0; frame < 10; ++frame) {
            QMetaObject::invokeMethod(frames, "timeout");
        }
        EXPECT_GT(throughput->scale().top, 300.0) << "as with no data at all";
        frames->start();

        stop(user, "No");
        EXPECT_FALSE(user.action("Start").isEnabled());
        QElapsedTimer stopping;
        stopping.start();
        stop(user);
        EXPECT_LT(stopping.elapsed(), 2000);
        EXPECT_FALSE(user.action("Stop").isEnabled());
        EXPECT_EQ(countOf(dir.read("*.24O"), "\n 24 03 13 16 35"), 3) << dir.read("*.24O");
    }
    EXPECT_EQ(dir.read("rux.conf"), "");
}

TEST_F(RunControlTest, UnsavedRunSurvivesTheRereadAndEndsWithTheWindow) {
    ASSERT_TRUE(ruxSettings().sync());
    set("mountPoints", QStringList{caster.url("SIM0") + " RTCM_3 50 10 no 1"});
    set("onTheFlyInterval", "1 min");
    set("autoStart", "2");
    t_windowUser user;
    ASSERT_TRUE(waitUntil([&] { return counter(user).endsWith("kB"); }));

    clock.advance(2min);
    ASSERT_TRUE(waitUntil([&] { return countOf(messages(), "1 stream(s)") == 2; }));
    EXPECT_EQ(user.field<QTableWidget>("mountPoints").rowCount(), 1);

    user.expectQuestion("Save Options?", "No");
    EXPECT_TRUE(user.window().close());
    EXPECT_TRUE(waitUntil([&] { return caster.openConnections() == 0; }));
}

TEST_F(RunControlTest, CountsTheBytesOfAStreamThatWasWrittenIntoTheFile) {
    set("mountPoints", QStringList{"//127.0.0.1:1/GONE RTCM_3 50 10 no 1"});
    set("onTheFlyInterval", "1 min");
    set("autoStart", "2");
    t_windowUser user;

    dir.write("rux.conf", "[General]\nmountPoints=http://@127.0.0.1:" +
                              std::to_string(caster.port()) + "/SIM0 RTCM_3 50 10 no 1\n");
    clock.advance(2min);
    EXPECT_TRUE(waitUntil([&] { return counter(user).endsWith("kB"); }));
}

TEST_F(RunControlTest, ProgramOpensTheWindowOnTheFileThatItIsGiven) {
    set("mountPoints", QStringList{caster.url("SIM0") + " RTCM_3 50 10 no 1"});
    set("autoStart", "2");
    ASSERT_TRUE(ruxSettings().sync());
    const t_process program(ruxProgram(), {dir.path("rux.conf")}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_TRUE(waitUntil([&] { return caster.received().starts_with("GET /SIM0 "); }));
}

TEST_F(RunControlTest, NumbersAndNamesTheStreamsAsTheFileDoes) {
    // The table shows them sorted: the refused entry first, then by port.
    set("mountPoints", QStringList{"//u:secret@127.0.0.1:9/SIM0 RTCM_3 50 10 no 1",
                                   "//u:secret@127.0.0.1/SHORT RTCM_3 0",
                                   "//u:secret@127.0.0.1:1/SIM0 RTCM_3 50 10 no 1"});
    t_windowUser user;
    user.click("Start");
    ASSERT_TRUE(waitUntil([&] { return user.log().contains("2 stream(s)"); }));
    for (const char* said : {"ruxCaster: mountPoints entry 2 (127.0.0.1/SHORT): 3 fields instead "
                             "of 6, not started",
                             "ruxCaster: mountPoints entry 3 (127.0.0.1/SIM0): the same mountpoint "
                             "as entry 1, runs as SIM0_2"}) {
        EXPECT_TRUE(user.log().contains(said)) << said << '\n' << user.log().toStdString();
    }
    stop(user);
}

TEST_F(RunControlTest, RunEndsWithItsLastStream) {
    qputenv("RUX_TEST_FOLDER", dir.path().toUtf8());
    set("mountPoints", QStringList{caster.url("SIM0") + " UNKNOWN 50 10 no 1"});
    set("rnxPath", "${RUX_TEST_FOLDER}");
    set("corrPath", "${RUX_TEST_FOLDER}/missing");
    t_windowUser user;
    user.click("Start");
    ASSERT_TRUE(waitUntil([&] { return user.log().contains("All Get Threads Terminated"); }));
    EXPECT_TRUE(user.action("Start").isEnabled());
    EXPECT_FALSE(user.action("Stop").isEnabled());
    EXPECT_EQ(user.log().count("Cannot find"), 1);
    EXPECT_TRUE(user.log().contains("Cannot find Broadcast Corrections directory"));
}

TEST_F(RunControlTest, PlotsARunningSolution) {
    REQUIRE_TEST_DATA();
    const t_fakeClock then("2009-12-18T23:10:10");
    caster.setScript([](t_casterConnection& client) {
        client.readRequest();
        client.sendInPieces(kIcyOk + readFile(testData("streams/legacy_2009.rtcm3")), 300);
    });
    set("mountPoints", QStringList{caster.url("REAL") + " RTCM_3 36 138 no 1"});
    set("pppSPP", "Realtime-SPP");
    set("pppMount", "REAL");
    set("pppPlotCoordinates", "2");
    t_windowUser user;
    user.click("Start");
    auto* plot = user.window().findChild<ruxFigurePPP*>();
    const QImage empty = plot->grab().toImage();
    EXPECT_TRUE(waitUntil([&] { return plot->grab().toImage() != empty; }));
}

TEST_F(RunControlTest, WorkersThatFailSaySo) {
    set("reqcAction", "Edit/Concatenate");
    set("reqcObsFile", dir.path("missing.obs"));
    set("reqcOutObsFile", dir.path("out.obs"));
    set("postObsFile", dir.path("absent.obs"));
    t_windowUser user;
    runUntil(user, "RINEX Processing Thread Finished");
    EXPECT_THAT(user.log().toStdString(),
                AllOf(HasSubstr("missing.obs"), HasSubstr("RINEX processing failed")));

    user.field("pppSPP").setProperty("currentText", "Post-Processing");
    runUntil(user, "Post-Processing Thread Finished");
    EXPECT_THAT(user.log().toStdString(), HasSubstr("Post-Processing failed"));
}

TEST_F(RunControlTest, AnAnalysisWithoutInputSaysSo) {
    set("reqcAction", "Analyze");
    t_windowUser user;
    user.click("Start");
    EXPECT_TRUE(waitUntil([&] { return user.action("Start").isEnabled(); }));
    EXPECT_THAT(user.log().toStdString(),
                HasSubstr("RINEX processing failed: No input file is given"));
}

TEST_F(RunControlTest, WorkersRunFromTheWindow) {
    REQUIRE_TEST_DATA();
    for (const char* work : {"post", "reqc"}) {
        set(QString(work) + "ObsFile", testData("rinex/07590920.05o"));
        set(QString(work) + "NavFile", testData("rinex/07590920.05n"));
    }
    set("postOutFile", dir.path("positions"));
    set("reqcOutObsFile", dir.path("edited"));
    set("reqcPlotDir", dir.path());
    set("pppSPP", "Post-Processing");
    set("reqcAction", "Edit/Concatenate");
    t_windowUser user;
    QStringList startTexts;
    QAction& start = user.action("Start");
    QObject::connect(&start, &QAction::changed, [&] { startTexts << start.text(); });
    runUntil(user, "Post-Processing Thread Finished");
    EXPECT_THAT(startTexts, testing::IsSupersetOf({"0 Epochs", "10 Epochs", "120 Epochs"}));
    EXPECT_NE(dir.read("positions"), "");

    user.field("pppSPP").setProperty("currentIndex", 0);
    runUntil(user, "RINEX Processing Thread Finished");
    EXPECT_THAT(dir.read("edited"), HasSubstr("END OF HEADER"));

    // Closing waits for the analysis, which in turn waits for the window to draw its plots.
    user.field("reqcAction").setProperty("currentText", "Analyze");
    user.click("Start");
    user.expectQuestion("Save Options?", "No");
    EXPECT_TRUE(user.window().close());
    EXPECT_EQ(dir.names("*.png").size(), 3);
    EXPECT_THAT(user.log().toStdString(), Not(HasSubstr("failed")));

    // The plots would go with the end of the event loop, which a test does not have.
    QApplication::closeAllWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
