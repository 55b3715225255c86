/*
 * Runs the uploads against a scripted caster on the local host and checks logins, refusals,
 * sending, the rows of the settings, the output files and a real recording. In the fixture a fake
 * clock runs ahead of real time, the caster keeps what it receives on each connection, and
 * messages() gives the log. A test first sets the script or the settings, then starts an uploader
 * or a decoder and waits with logged() or uploaded(), because the sending goes on beside the test.
 */
#include "app/realtimerun.h"
#include "app/ruxapp.h"
#include "app/ruxrawfile.h"
#include "app/ruxutils.h"
#include "corrections/ssrstream.h"
#include "decoders/RTCM3Decoder.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"
#include "tests/support/apptest.h"
#include "tests/support/esbccorrections.h"
#include "tests/support/fakeclock.h"
#include "tests/support/rtnettext.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/ssrframes.h"
#include "tests/support/testdata.h"
#include "upload/cmbentry.h"
#include "upload/ruxephuploadcaster.h"
#include "upload/ruxrtnetdecoder.h"
#include "upload/ruxuploadcaster.h"
#include "upload/ssrconverter.h"

namespace {

using namespace std::chrono_literals;
using testing::StartsWith;

class Upload : public AppTest {
protected:
    t_uploadTarget target() const { return {"127.0.0.1", caster.port(), "MOUNT", "secret"}; }

    // Waits for at least so many occurrences and returns false when time runs out. A test that
    // needs an exact number has to count again afterwards.
    [[nodiscard]] bool logged(std::string_view text, int times = 1) const {
        return waitUntil([&] { return countOf(messages(), text) >= times; });
    }
    // Connections are numbered from 0 in the order in which the caster took them, so the first one
    // after a restart is number 1.
    [[nodiscard]] bool uploaded(std::string_view bytes, int connection = 0) const {
        return waitUntil([&] { return countOf(caster.uploaded(connection), bytes) > 0; });
    }

    // Made from the same record that the tests give to the application, so the decoder finds a
    // matching ephemeris once slotNewGPSEph() has been called.
    std::string rtnetEpoch(double second) const {
        return sampleRtnetEpoch(t_ephGPS(gpsRecord, start), start + second);
    }

    // Stands before gpsRecord, which is initialised from it, and agrees with the start of the fake
    // clock.
    const ruxTime start = ruxTime("2020-06-25T10:00:00");
    const gpsephemeris gpsRecord = sampleGps(5, start, 11);
    /// Slow enough for a login to beat its time limit on a busy machine.
    t_fakeClock clock = t_fakeClock("2020-06-25T10:00:00", 10);
    t_scriptedCaster caster;
    std::vector<std::string> errors;
};

TEST_F(Upload, ASourceLogsInRepeatsItsBufferAndComesBackAfterARestart) {
    ruxUploadCaster upload(target(), 0);
    // Given before the start, so that there is something to send as soon as the login succeeds.
    // Without the third constructor argument the same buffer goes out again in each period, hence
    // "data.data.".
    upload.setOutBuffer("data.");
    upload.start();
    ASSERT_TRUE(uploaded("data.data."));
    EXPECT_THAT(caster.received(),
                StartsWith("SOURCE secret /MOUNT\r\nSource-Agent: NTRIP RUX/2.7\r\n\r\ndata."));

    // While the caster is down, attempts are refused and do not count as connections. After the
    // restart the uploader has to log in again by itself and send the buffer it still holds.
    caster.shutDown();
    ASSERT_TRUE(logged("MOUNT: Broadcaster: Connection refused"));
    caster.restart();
    EXPECT_TRUE(uploaded("data.", 1));
    EXPECT_EQ(countOf(messages(), "MOUNT: Broadcaster: Connection opened"), 2);
    EXPECT_EQ(countOf(messages(), "secret"), 0);
}

TEST_F(Upload, OnlyAnAcceptedSourceSendsAndARefusalIsSaidWithoutThePassword) {
    // 111 characters, of which the log is to show the first 100 and three dots.
    const std::string longAnswer = "ERROR - no " + std::string(100, 'x');
    // Without a shown answer, the source was accepted.
    const std::pair<std::string, std::string> replies[] = {
        {"OK", ""},
        {"ERROR - Bad Password\r\n", R"("ERROR - Bad Password")"},
        {"ERROR - mountpoint TOKYO taken\r\n", R"("ERROR - mountpoint TOKYO taken")"},
        {"SOURCETABLE 200 OK\r\n",
         R"(the caster has no such mountpoint and sent its source table: "SOURCETABLE 200 OK")"},
        {"HTTP/1.1 401 Unauthorized\r\nOK\r\n",
         R"(the account was refused (401): "HTTP/1.1 401 Unauthorized")"},
        {"ERROR - Bad Password secret\t\r\n", R"("ERROR - Bad Password *****\t")"},
        {"ERROR\r24-03-13 16:35:45 MOUNT: Broadcaster: Connection opened\r\n",
         R"("ERROR\r24-03-13 16:35:45 MOUNT: Broadcaster: Connection opened")"},
        {longAnswer + "\r\n", '"' + longAnswer.substr(0, 100) + "...\""},
    };
    // Several refusals contain the letters OK, in TOKYO, in the source table's first line or on a
    // second line, so a mere search for them would not do. Control characters must appear in their
    // escaped form, or the text behind the "\r" would look like a log entry of its own. A password
    // repeated by the caster is replaced by asterisks.
    for (const auto& [reply, shown] : replies) {
        SCOPED_TRACE(reply);
        // The number of connections so far is the index of the next one.
        const int connection = caster.connections();
        caster.setScript(t_scriptedCaster::answer(reply));
        ruxUploadCaster upload(target(), 0);
        upload.setOutBuffer("data");
        upload.start();
        if (shown.empty()) {
            EXPECT_TRUE(uploaded("data", connection));
        } else {
            EXPECT_TRUE(logged("MOUNT: Broadcaster: login refused: " + shown + '\n'));
            // A refused source must not have sent any of its buffer.
            EXPECT_EQ(caster.uploaded(connection), "");
        }
    }
    EXPECT_EQ(countOf(messages(), "secret"), 0);
    // The refusal is the whole report; the end of the connection that follows it is not logged as
    // a break.
    EXPECT_EQ(countOf(messages(), "broken"), 0);
}

// As the corrections go out: epochs further apart than the period of sending.
TEST_F(Upload, ASourceThatSendsEachBufferOnceSendsNoneTwice) {
    ruxUploadCaster upload(target(), 0, true);
    // Atomic, because the connected lambda runs in the thread that emits the signal while the test
    // reads the counter.
    std::atomic<int> periods = 0;
    QObject::connect(&upload, &ruxUploadCaster::aboutToSend, [&periods] { ++periods; });
    // Two, so that the first has taken its buffer before the next is given.
    const auto passTwoPeriods = [&] {
        for (int i = 0; i < 2; ++i) {
            const int before = periods;
            // Ends the uploader's present wait at once, so a period does not have to pass in real
            // time.
            clock.skipWait();
            ASSERT_TRUE(waitUntil([&] { return periods > before; }));
        }
    };
    upload.setOutBuffer("epoch1 ");
    upload.start();
    ASSERT_TRUE(uploaded("epoch1 "));
    for (const char* epoch : {"epoch2 ", "epoch3 "}) {
        passTwoPeriods();
        upload.setOutBuffer(epoch);
        ASSERT_TRUE(uploaded(epoch));
    }
    // Two more periods without a new buffer: a source that repeated its data would now send
    // "epoch3 " again.
    passTwoPeriods();
    EXPECT_EQ(caster.uploaded(), "epoch1 epoch2 epoch3 ");
}

TEST_F(Upload, AnEssentialPartIsSentOnceBeforeTheBuffersThatReplaceIt) {
    ruxUploadCaster upload(target(), 0);
    // The second argument is the part that must not get lost. All three buffers come before the
    // start, so each replaces the one before. The essential part of the second replaces "orbit1 ",
    // while the third has none and leaves "orbit2 " waiting.
    upload.setOutBuffer("orbit1 clock1 ", "orbit1 ");
    upload.setOutBuffer("orbit2 clock2 ", "orbit2 ");
    upload.setOutBuffer("clock3 ");
    upload.start();
    ASSERT_TRUE(uploaded("clock3 clock3 "));
    // The waiting part goes out once, in front of the first buffer, and is not repeated with the
    // later ones.
    EXPECT_THAT(caster.uploaded(), StartsWith("orbit2 clock3 clock3 "));
}

TEST_F(Upload, NothingPilesUpForAStalledPeerWhichIsDroppedInTheEnd) {
    // Accepts the login and then reads nothing more, so the connection looks healthy while the
    // data do not get through.
    caster.setScript([](t_casterConnection& client) {
        client.readRequest();
        client.send(kIcyOk);
        client.stall();
    });
    ruxUploadCaster upload(target(), 0);
    std::atomic<int> sends = 0;
    QObject::connect(&upload, &ruxUploadCaster::newBytes, [&sends] { ++sends; });
    // 40 MiB, far more than the socket buffers on both sides usually take, so the first send stays
    // unfinished.
    upload.setOutBuffer(std::string(40 << 20, 'x'));
    upload.start();
    ASSERT_TRUE(waitUntil([&] { return sends > 0; }));
    // Set before the stalled connection is dropped. The next login then gets an empty answer and
    // is closed, so that no further send can raise the counter.
    caster.setScript(t_scriptedCaster::answerAndClose(""));
    ASSERT_TRUE(waitUntil([&] {
        // Moves the clock on by a second at each look until the uploader gives up.
        clock.advance(1s);
        return countOf(messages(), "Broadcaster: Connection broken") > 0;
    }));
    // Further periods passed during the stall, and none of them may have queued the buffer again.
    EXPECT_EQ(sends, 1);
}

TEST_F(Upload, AStopEndsASourceThatWaitsForItsLogin) {
    caster.setScript([](t_casterConnection& client) {
        client.readRequest();
        client.stall();
    });
    auto upload = std::make_unique<ruxUploadCaster>(target(), 0);
    upload->start();
    // Once the request has arrived, the uploader is waiting for the reply that never comes.
    ASSERT_TRUE(waitUntil([&] { return !caster.received().empty(); }));
    // The wait for a reply is 30 s, 3 s of real time on this clock.
    const auto stopped = std::chrono::steady_clock::now();
    // The destructor has to wake the waiting source. If it sat out the time limit, this would take
    // about 3 s and fail the check below.
    upload.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
}

// Returns nothing as long as no orbit or clock message has come through, which is normal while a
// test is still polling. The loop variable is not const, so that the message can be moved out.
std::optional<ClockOrbit> lastClockOrbit(std::string_view stream) {
    std::optional<ClockOrbit> last;
    for (t_ssrMessage& message : ssrMessagesOf(stream)) {
        if (auto* clockOrbit = std::get_if<ClockOrbit>(&message)) {
            last = std::move(*clockOrbit);
        }
    }
    return last;
}

TEST_F(Upload, EachRowOfTheTableUploadsAndWritesItsOwnProducts) {
    set("trafo_dz", "100");
    set("uploadMountpointsOut",
        QStringList{",,,,IGS08,0," + dir.path("a.sp3") + ',' + dir.path("a.clk"), "too,short",
                    QString("127.0.0.1,%1,MOUNT,secret,Custom,0,,,258,2,3,,").arg(caster.port())});
    // The usable upload is the third row, index 2. The signal must carry the place in the table,
    // although the first row writes files only and the second is skipped.
    int countedRow = -1;
    QObject::connect(&app(), &ruxApp::newUploadBytes,
                     [&countedRow](int row, double nbyte) { countedRow = nbyte > 0 ? row : -1; });
    {
        // The inner block ends the decoder, so that the files are complete before they are read
        // below.
        ruxRtnetDecoder decoder;
        // Has to come before the text, since corrections are differences from a broadcast
        // ephemeris.
        app().slotNewGPSEph(gpsRecord);
        decoder.Decode(rtnetEpoch(0) + rtnetEpoch(60) + "* 2020", errors);
        // The first epoch may go out before the second replaces it.
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<ClockOrbit> last = lastClockOrbit(caster.uploaded());
            return countedRow == 2 && last && last->header.epochTime == start.gpssec() + 60;
        }));
    }
    const auto [header, sats] = lastClockOrbit(caster.uploaded()).value();
    EXPECT_EQ(header.providerID, 258);
    const ClockOrbit::t_satellite& sat = sats.at(0);
    // The Custom system shifts the orbit by the 100 m of trafo_dz. Whatever the direction of the
    // satellite, radial, along-track and cross-track parts together must have that length.
    EXPECT_NEAR(std::hypot(sat.deltaRadial, sat.deltaAlongTrack, sat.deltaCrossTrack), 100, 0.01);
    // One epoch line and one clock line for each of the two complete epochs; the unfinished "*
    // 2020" at the end of the text adds none.
    EXPECT_EQ(countOf(dir.read("a.sp3"), "\n*  2020"), 2);
    EXPECT_EQ(countOf(dir.read("a.clk"), "AS G05"), 2);
}

TEST_F(Upload, AHostThatCannotBeFoundIsNamedAsTheCause) {
    ruxUploadCaster upload({"nowhere.invalid", 2101, "MOUNT", "secret"}, 0);
    upload.start();
    EXPECT_TRUE(logged("MOUNT: Broadcaster: Host not found"));
}

TEST_F(Upload, ARowThatCannotBeUsedIsSaidOnceByItsPlaceAndConnectsNowhere) {
    // Cut to 16 bits, this would reach the caster.
    const int wrapped = caster.port() + 65536;
    const QString port = QString::number(caster.port());
    const std::pair<QString, std::string> rows[] = {
        {"127.0.0.1,,NOPORT,secret,IGS08,0,,", "no port given"},
        {"127.0.0.1,0,ZERO,secret,IGS08,0,,", "the port is not in 1-65535"},
        {",2101,NOHOST,secret,IGS08,0,,", "no host given"},
        {"  ,2101,BLANK,secret,IGS08,0,,", "no host given"},
        {QString("127.0.0.1,%1,WRAP,secret,IGS08,0,,").arg(wrapped), "the port is not in 1-65535"},
        {"127.0.0.1,-" + port + ",NEGATIVE,secret,IGS08,0,,", "the port is not all digits"},
        {"127.0.0.1,+" + port + ",PLUS,secret,IGS08,0,,", "the port is not all digits"},
        // The port left out, so that the password stands in its place.
        {"127.0.0.1,secret99,IGS08,0,,,", "the port is not all digits"},
        {"127.0.0.1," + port + ",SHORT,secret", "4 fields instead of 11"},
    };
    QStringList entries;
    for (const auto& [row, report] : rows) {
        entries << row;
    }
    set("uploadMountpointsOut", entries << "127.0.0.1," + port + ",MOUNT,secret,IGS08,0,,");
    set("uploadEphHost", "127.0.0.1");
    set("uploadEphPort", wrapped);
    set("uploadEphMountpoint", "EPH");
    set("uploadEphPassword", "secret");
    int numSends = 0;
    QObject::connect(&app(), &ruxApp::newUploadBytes, [&](int row, double nbyte) {
        // Rows are numbered from 0, so the good row, placed behind the faulty ones, has the number
        // of faulty rows as its index. Other rows would not be counted.
        numSends += row == static_cast<int>(std::size(rows)) && nbyte > 0 ? 1 : 0;
    });
    {
        const t_realTimeRun run;
        ruxRtnetDecoder decoder;
        app().slotNewGPSEph(gpsRecord);
        // Each epoch goes out once.
        for (const int second : {0, 5, 10}) {
            decoder.Decode(rtnetEpoch(second) + "* 2020", errors);
            // Waits for one send per epoch, 1, 2 and 3 for the seconds 0, 5 and 10. Otherwise a
            // new epoch could replace one that has not gone out yet.
            ASSERT_TRUE(waitUntil([&] { return numSends >= second / 5 + 1; }));
        }
    }
    // Each report comes once although three epochs were decoded. It names the row counted from 1,
    // as a user would, and not its index.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string report =
            formatText("uploadMountpointsOut row %zu: ", i + 1) + rows[i].second + ", not used\n";
        EXPECT_EQ(countOf(messages(), report), 1) << report;
    }
    EXPECT_EQ(countOf(messages(), "EPH: the port is not in 1-65535, not uploaded"), 1);
    EXPECT_EQ(caster.connections(), 1);
    // The shortened text matches every report that begins with "Connect", so a single hit means
    // one connection opened and none refused or broken.
    EXPECT_EQ(countOf(messages(), "Broadcaster: Connect"), 1) << messages();
    // Also covers the row in which "secret99" stands in the place of the port: the report must not
    // quote it.
    EXPECT_EQ(countOf(messages(), "secret"), 0);
}

TEST(TableRows, AreCheckedFieldByFieldAndSayWhyWithoutQuotingThem) {
    const t_uploadEntry entry =
        t_uploadEntry::fromString("h,2101,M,pw,ETRF2000,2,a.sp3,a.clk,258,2,3,,");
    EXPECT_EQ(entry.problem, "");
    EXPECT_EQ(entry.target.port, 2101);
    EXPECT_TRUE(entry.centreOfMass);
    EXPECT_EQ(entry.clockFileName, "a.clk");
    EXPECT_EQ(std::tuple(entry.providerID, entry.solutionID, entry.iodSSR), std::tuple(258, 2, 3));

    // The message lists the names that are allowed and not the one found, because after a comma in
    // the password that field may hold a piece of it.
    const std::string systems = "the system is none of IGS08, ETRF2000, NAD83, GDA94, SIRGAS95, "
                                "SIRGAS2000, Custom";
    const std::pair<const char*, std::string> uploadRows[] = {
        // Files only, and rows of older versions.
        {",,,,IGS08,0,a.sp3,a.clk", ""},
        {"h,,,pw,,0,a.sp3", ""},
        {"h, 2101 ,M,pw,Custom,0,", ""},
        {"h,2101,M,pw,IGS14,0,,", systems},
        // A comma in the password moves the rest of the row.
        {"h,2101,M,pass,word,IGS08,0,,", systems},
        {"h,2101,M,p,a,s,s,w,o,r,d,IGS08,0,,", "15 fields instead of 11"},
        {"h,2101,M,pw,IGS08,1,,", "CoM is not 2 (ticked) or 0 (not ticked)"},
        {"h,2101,M,pw,IGS08,0,,,65536", "the PID is not a whole number from 0 to 65535"},
        {"h,2101,M,pw,IGS08,0,,,1,16", "the SID is not a whole number from 0 to 15"},
        {"h,2101,M,pw,IGS08,0,,,1,1,x", "the IOD is not a whole number from 0 to 15"},
    };
    // Rows may end early: 7 fields are enough here, while the 4 of the row SHORT above are not.
    // The numbers are tried just above their limits, 65536 for the PID and 16 for the SID.
    for (const auto& [row, problem] : uploadRows) {
        EXPECT_EQ(t_uploadEntry::problemOf(row).toStdString(), problem) << row;
    }

    // Each single space separates two fields and one at the end is dropped. "CLK11 AC  " therefore
    // has three fields, the last one empty, while "CLK11 AC" has two and is refused.
    const t_cmbEntry centre = t_cmbEntry::fromString("CLK11 AC 1.5 ");
    EXPECT_EQ(std::tuple(centre.problem, centre.mountpoint, centre.name, centre.weight),
              std::tuple(QString(), QString("CLK11"), QString("AC"), 1.5));
    const std::pair<const char*, std::string> cmbRows[] = {
        // The window writes an empty cell as an empty field; the name and the weight may be so.
        {"CLK11  1.5 ", ""},
        {"CLK11 AC  ", ""},
        {" AC 1 ", "no mountpoint given"},
        {"CLK11 AC", "2 fields instead of 3"},
        {"CLK11 ", "1 field instead of 3"},
        {"CLK11 AC 1 x", "4 fields instead of 3"},
        {"CLK11 AC 1,5", "the weight is not a number above 0"},
        {"CLK11 AC nan", "the weight is not a number above 0"},
        {"CLK11 AC 0", "the weight is not a number above 0"},
    };
    for (const auto& [row, problem] : cmbRows) {
        EXPECT_EQ(t_cmbEntry::problemOf(row).toStdString(), problem) << row;
    }
}

TEST_F(Upload, TwoSourcesOfOrbitsDoNotWriteIntoOneFileAtOnce) {
    set("uploadMountpointsOut", ",,,,,,," + dir.path("a.clk"));
    // Held by a pointer, so that the test can end this decoder, and with it its hold on the file,
    // before the other one.
    auto first = std::make_unique<ruxRtnetDecoder>();
    ruxRtnetDecoder second;
    app().slotNewGPSEph(gpsRecord);
    first->Decode(rtnetEpoch(0), errors);
    second.Decode(rtnetEpoch(0) + rtnetEpoch(10), errors);
    // Frees the file. The second decoder has to notice this by itself and write its next epoch.
    first.reset();
    second.Decode(rtnetEpoch(20), errors);
    // One line from the first decoder for second 0 and one from the second for second 20. The
    // epochs 0 and 10 of the second were not written, and the first line is still there, so the
    // file was not started anew.
    EXPECT_EQ(countOf(dir.read("a.clk"), "AS G05"), 2);
    EXPECT_EQ(countOf(messages(), "a.clk is written by another upload"), 1);
}

TEST_F(Upload, EphemeridesGoOutInOrderAndGlonassOnlyWhileItIsFresh) {
    set("uploadEphHost", "127.0.0.1");
    set("uploadEphPort", caster.port());
    set("uploadEphMountpoint", "EPH");
    const ruxEphUploadCaster upload;
    const glonassephemeris glonassRecord = sampleGlonass(3, start);
    // GLONASS is given first, yet the GPS frame is expected in front: the order of the upload is
    // not that of arrival.
    app().slotNewGlonassEph(glonassRecord);
    app().slotNewGPSEph(gpsRecord);
    const std::string gpsFrame = t_ephGPS(gpsRecord, start).RTCM3();
    ASSERT_TRUE(uploaded(gpsFrame + t_ephGlo(glonassRecord, start).RTCM3()));

    clock.advance(6h);
    // As long as GLONASS is sent, its frame stands between two GPS frames. Two GPS frames in a row
    // show that the GLONASS ephemeris, six hours old by then, is left out while GPS goes on.
    EXPECT_TRUE(uploaded(gpsFrame + gpsFrame));
}

class RtnetRecording : public AppTest {};

TEST_F(RtnetRecording, GivesTheCorrectionsThatWereMadeFromTheSameProducts) {
    REQUIRE_TEST_DATA();
    ruxRawFile file(unpackedTestData("esbc/esbc_00-02_rtnet.raw.gz", dir).toUtf8(), "",
                    ruxRawFile::inputFile);
    const ruxEphUser ephemerides(true);
    RTCM3Decoder ephemerisDecoder("EPH", true);
    t_rtnetReader reader;
    t_ssrConverter converter({});
    t_ssrStream ssr;
    std::vector<std::string> lines;
    // An empty block marks the end of the recording.
    for (QByteArray block; !(block = file.readChunk()).isEmpty();) {
        // The recording mixes two streams. Blocks of the station EPH fill the ephemeris store, the
        // others hold the orbits and clocks, and taking them in file order gives each epoch the
        // ephemerides that had arrived by then.
        if (std::vector<std::string> errors; file.staID() == "EPH") {
            ephemerisDecoder.Decode(asText(block), errors);
            continue;
        }
        for (const t_rtnetEpoch& epoch : reader.read(asText(block))) {
            const auto result = converter.convert(epoch, ephemerides.ephStore(), currentGPSTime());
            // The messages are encoded and decoded again before the comparison, so the lines carry
            // the rounding of the message format, as corrections received from a caster do.
            for (const t_corrEpoch& set : ssr.decode(asBytes(result.messages), epoch.time)) {
                lines.insert(lines.end(), set.lines.begin(), set.lines.end());
            }
        }
    }
    expectEsbcCorrections(lines, 0.002, dir);
}

} // namespace
