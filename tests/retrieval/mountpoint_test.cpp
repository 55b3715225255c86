// How an entry of "mountPoints" is read, and how the streams of the list are named. caster_test.cpp
// has what the stream manager does with them.

#include "retrieval/mountpoint.h"
#include "retrieval/streamlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct t_readCase {
    const char* entry;
    const char* url; ///< fully encoded; empty when the entry cannot be a stream
    const char* problemOrStaID;
};

} // namespace

TEST(MountPointEntry, TakesWhatTheWindowWritesAndRefusesWhatCannotConnect) {
    const t_readCase cases[] = {
        {"http://me:p%40w@Caster.example:2101/MOUNT%20A RTCM_3 50 8 no 1",
         "http://me:p%40w@caster.example:2101/MOUNT%20A", "MOUNT A"},
        {"https://a:443/M RTCM_3 0 0 no 2s", "https://a:443/M", "M"},
        {"//[::1]:2101/M RTCM_3 0 0 no 1", "//[::1]:2101/M", "M"},
        {"//@c:80/M%401 RTCM_3 1 2 no 1", "//c:80/M%401", "M@1"},
        {"//u:p@ss/2101@h/sub/M RTCM_3 1 2 no R", "//u:p%40ss%2F2101@h/sub/M", "sub/M"},
        // Older files have no version, and NTRIP has a default port.
        {"//b/NO%20PORT RTCM_3 1 2 no", "//b/NO%20PORT", "NO PORT"},
        {"//b:/M RTCM_3 1 2 no 1", "//b/M", "M"},
        {"//dev-ttyUSB0-8-NONE-1-OFF-9600/M RTCM_3 1 2 no S", "//dev-ttyusb0-8-none-1-off-9600/M",
         "M"},
        {"//127.0.0.1:5000/UDP0 ZERO 0 0 no UN", "//127.0.0.1:5000/UDP0", "UDP0"},

        {"//u:secret@e:80x/M RTCM_3 1 2 no 1", "", "the port is not all digits"},
        // The port is not repeated: with a "/" typed for the "@", the password stands there.
        {"//alice:2718281828/127.0.0.1:2101/M RTCM_3 0 0 no 1", "", "the port is not in 1-65535"},
        {"//h:070000/M RTCM_3 1 2 no 1", "", "the port is not in 1-65535"},
        {"//h:99999999999999999999/M RTCM_3 1 2 no 1", "", "the port is not in 1-65535"},
        {"//h:0/M RTCM_3 1 2 no 1", "", "the port is not in 1-65535"},
        {"//h:00002101/M RTCM_3 1 2 no 1", "//h:2101/M", "M"},
        {"//h:/M RTCM_3 1 2 no N", "", "no port given"},
        {"//h/M RTCM_3 1 2 no U", "", "no port given"},
        {"//u:pw@:2101/M RTCM_3 1 2 no 1", "", "no host given"},
        {"///M RTCM_3 1 2 no S", "", "no serial port given"},
        {"//h:2101 RTCM_3 1 2 no 1", "", "no mountpoint given"},
        {"//h:2101/M?x RTCM_3 1 2 no 1", "",
         "the URL does not read as //[user[:password]@]host[:port]/mountpoint"},
        {"//[::1/M RTCM_3 1 2 no 1", "",
         "the URL does not read as //[user[:password]@]host[:port]/mountpoint"},
        {"//u/ser name@h:2101/M 0 0 no 1", "",
         "a field after the URL holds an \"@\", as where a blank splits a password"},
        // A blank in the password leaves the rest of the account in the fields.
        {"//u:12/ss word@h/M RTCM_3 0 0 no", "",
         "a field after the URL holds an \"@\", as where a blank splits a password"},
        {"//h:2101/M RTCM_3", "", "2 fields instead of 6"},
        {"//h:2101/M", "", "1 field instead of 6"},
    };
    for (const auto& [entry, url, problemOrStaID] : cases) {
        SCOPED_TRACE(entry);
        const std::optional<t_mountPoint> stream = t_mountPoint::fromEntry(entry);
        if (*url != '\0') {
            ASSERT_TRUE(stream);
            EXPECT_EQ(stream->problem, "");
            EXPECT_EQ(stream->url.toString(QUrl::FullyEncoded), url);
            EXPECT_EQ(stream->staID(), problemOrStaID);
        } else {
            EXPECT_TRUE(!stream || stream->url.isEmpty());
            EXPECT_EQ(t_mountPoint::problemOf(entry), problemOrStaID);
        }
    }
    EXPECT_EQ(t_mountPoint::fromEntry("//b/M RTCM_3 1 2 no")->ntripVersion, "2");
    EXPECT_EQ(t_mountPoint::fromEntry("//me:p%40w@b/M RTCM_3 1 2 no")->url.password(), "p@w");
}

// A stream made in the code, as a replay or a test makes one, is named as one from the list.
TEST(MountPointEntry, TakesItsStationIdFromTheUrl) {
    const t_mountPoint stream = {QUrl("//caster/MOUNT%20A"), "RTCM_3", "0", "0", "no", "N"};
    EXPECT_EQ(stream.staID(), "MOUNT A");
    EXPECT_EQ(t_mountPoint().staID(), "");
}

TEST(MountPointEntry, IsNamedInReportsWithoutItsAccount) {
    const std::pair<const char*, const char*> cases[] = {
        {"//u:secret@h:+2101/M RTCM_3 0 0 no 1", "h/M"},
        {"u:secret@h:2101/M RTCM_3 0 0 no 1", "h/M"},
        {"https://u:se/cret@h:2101/M RTCM_3 0 0 no 1", "h/M"},
        {"//@[::1]:2101/M RTCM_3", "[::1]/M"},
        // Without an "@", a "/" may have been typed for it: host and mountpoint may be account.
        {"//alice:2718281828/127.0.0.1:2101/M RTCM_3 0 0 no 1", ""},
        {"//[::1]:2101/M RTCM_3", ""},
        {"//u:sec ret@h:2101/M RTCM_3 0 0 no 1", ""},
        {"//u:a b c d@h:2101/M RTCM_3 0 0 no 1", ""},
        {"//dave:a b c d e f@host:2101/MANY RTCM_3 0 0 no 1", ""},
    };
    for (const auto& [entry, name] : cases) {
        EXPECT_EQ(t_mountPoint::nameOf(entry), name) << entry;
    }
}

TEST(MountPointEntry, KnowsTheWordsOfItsTransports) {
    for (const char* version : {"1", "2", "2s", "R", "U", "N", "UN", "S"}) {
        EXPECT_TRUE(
            t_mountPoint::fromEntry(QString("//h:1/M RTCM_3 0 0 no ") + version)->hasKnownVersion())
            << version;
    }
    for (const char* version : {"3", "X", "n", "2S", ""}) {
        EXPECT_FALSE(
            t_mountPoint::fromEntry(QString("//h:1/M RTCM_3 0 0 no ") + version)->hasKnownVersion())
            << version;
    }
}

TEST(StreamList, GivesEachStreamAStationIdOfItsOwnByTheOrderOfTheEntries) {
    struct t_case {
        std::vector<const char*> resources; ///< each "host/mountpoint", or "!" for a refused entry
        std::vector<const char*> staIDs;    ///< of the streams that run, in the entries' order
    };
    const t_case cases[] = {
        {{"a/M", "b/M"}, {"M", "M_2"}},
        {{"u:p@a/M", "v:q@a/M"}, {"M", "M_2"}}, // one caster, two accounts
        {{"a/M", "a/M", "b/M"}, {"M", "M_2"}},  // the same stream twice runs once
        {{"!", "a/M", "!", "b/M", "c/M"}, {"M", "M_2", "M_3"}},
        // A name that an entry has is not given to another.
        {{"a/M", "b/M", "c/M_2"}, {"M", "M_3", "M_2"}},
        {{"a/M_2", "b/M", "c/M"}, {"M_2", "M", "M_3"}},
        {{"a/M", "b/m", "c/sub/M"}, {"M", "m", "sub/M"}},
    };
    for (const t_case& each : cases) {
        QStringList entries;
        for (const char* resource : each.resources) {
            entries << (QString(resource) == "!" ? QString("//x") : QString("//") + resource) +
                           " RTCM_3 0 0 no 1";
        }
        std::vector<QByteArray> staIDs;
        for (const t_streamList::t_stream& stream : t_streamList::read(entries).streams) {
            staIDs.push_back(stream.staID);
        }
        EXPECT_EQ(staIDs, std::vector<QByteArray>(each.staIDs.begin(), each.staIDs.end()))
            << entries.join(", ").toStdString();
    }
}

TEST(StreamList, SaysWhichStreamsShareAMountpointAndWhichOneAKeyMeans) {
    const t_streamList list =
        t_streamList::read({"//u:secret@a/M RTCM_3 0 0 no 1", "//b/N RTCM_3 0 0 no 1",
                            "//u:secret@c/M RTCM_3 0 0 no 1", "//d/M RTCM_3 0 0 no 1"});
    EXPECT_THAT(list.findings,
                testing::ElementsAre(
                    "mountPoints entry 3 (c/M): the same mountpoint as entry 1, runs as M_2",
                    // Without an "@", host and mountpoint may be an account.
                    "mountPoints entry 4: the same mountpoint as entry 1, runs as M_3"));
    EXPECT_EQ(list.meaningOf("M"), "means the stream of mountPoints entry 1; M_2 (entry 3), M_3 "
                                   "(entry 4) have the same mountpoint");
    for (const char* name : {"M_2", "N", "X", ""}) {
        EXPECT_EQ(list.meaningOf(name), "") << name;
    }
}
