#include "output/stationfilenames.h"

#include <gmock/gmock.h>

#include <ostream>
#include <vector>

void PrintTo(const t_stationFileNames& names, std::ostream* out) {
    *out << '{' << names.whole.toStdString() << ' ' << names.prefix.toStdString() << " \""
         << names.suffix.toStdString() << "\" " << (names.listed ? "listed" : "unlisted") << '}';
}

TEST(StationFileNames, FollowFromTheIdAndTheIdsOfTheConfiguration) {
    struct t_case {
        std::vector<QByteArray> ids;
        QByteArray staID;
        t_stationFileNames names;
    };
    const t_case cases[] = {
        {{"STAT", "WTZR"}, "STAT", {"STAT", "STAT", "", true}},
        {{"LONDON"}, "LONDON", {"LONDON", "LOND", "", true}},
        {{"STAT0", "STAT1"}, "STAT0", {"STAT0", "STAT", "_0", true}},
        // One mountpoint on two broadcasters: the first keeps the plain name.
        {{"ABCD", "ABCD_2"}, "ABCD", {"ABCD", "ABCD", "", true}},
        {{"ABCD", "ABCD_2"}, "ABCD_2", {"ABCD_2", "ABCD", "__2", true}},
        {{"ABC", "ABC_2", "ABC_3"}, "ABC", {"ABC", "ABC", "", true}},
        {{"ABC", "ABC_2", "ABC_3"}, "ABC_2", {"ABC_2", "ABC_", "_2", true}},
        {{"ABC", "ABC_2", "ABC_3"}, "ABC_3", {"ABC_3", "ABC_", "_3", true}},
        // Ids that differ only where a file name cannot.
        {{"ST/T0", "ST_T0"}, "ST/T0", {"ST_T0", "ST_T", "_0", true}},
        {{"ST/T0", "ST_T0"}, "ST_T0", {"ST_T0_2", "ST_T", "_0_2", true}},
        {{"A/B", "A_B", "A_B_2"}, "A_B", {"A_B_3", "A_B", "_2", true}},
        // A station of a replay that the configuration does not list.
        {{"STAT1"}, "STAT0", {"STAT0", "STAT", "", false}},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(stationFileNames(c.staID, c.ids), c.names) << c.staID.toStdString();
    }
}

TEST(StationFileNames, AreTheSameWhateverTheOrderOfTheEntriesOfOtherMountpoints) {
    // The ids of the streams of one mountpoint go by the order of its entries.
    const QStringList entries = {"//a:1/ABC RTCM_3 0 0 no N", "//b:1/ABC RTCM_3 0 0 no N",
                                 "//c:1/XYZ RTCM_3 0 0 no N", "//c:1/ABC RTCM_3 0 0 no N"};
    const QStringList reordered = {entries[2], entries[0], entries[1], entries[3]};
    for (const QByteArray& id : {QByteArray("ABC"), QByteArray("ABC_2"), QByteArray("ABC_3")}) {
        EXPECT_EQ(stationFileNames(id, entries), stationFileNames(id, reordered));
        EXPECT_TRUE(stationFileNames(id, entries).listed);
    }
    EXPECT_EQ(stationFileNames("ABC_3", entries).suffix, "_3");
}
