/*
 * Checks the RINEX observation reader and writer on texts put together in memory. The fixture
 * writes a text to a temporary directory and reads it back, either as epochs or as the message of
 * the error that stopped the reader. The tests compare values, written text, line numbers in
 * messages and epoch counts. Towards the end they feed truncated and randomly damaged text, and
 * finally count the epochs of real files.
 */
#include "output/rnxobsfile.h"
#include "tests/support/rinextext.h"
#include "tests/support/testdata.h"

#include <gmock/gmock.h>

#include <random>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class RnxObsFile : public testing::Test {
protected:
    // The file name is the same for each call, so a text replaces the one before it, and the last
    // one stays on disk for a test to open again.
    std::vector<t_rnxEpo> read(const std::string& text) {
        return readRnxEpochs(dir.write("site.obs", text));
    }

    // Catches t_rnxError alone. Another kind of exception passes through to the caller, and
    // SurvivesDamage relies on that.
    std::string errorOf(const std::string& text) {
        try {
            read(text);
        } catch (const t_rnxError& error) {
            return error.what();
        }
        return "no error";
    }

    // One satellite, G05, with code 2e7 and phase 1e8; the phase carries loss-of-lock indicator 4
    // and signal strength 7.
    static std::string epochV3(double seconds) {
        return rnxEpochText(3.0, seconds, {{{'G', 5}, {{2e7}, {1e8, 4, 7}}}});
    }

    t_tempDir dir;
    const std::string headerV3 = rnxHeader(3.04, {"G    2 C1C L1C"});
};

} // namespace

TEST(RnxObsHeader, ComesBackAsItWasRead) {
    // Galileo has 14 types here and a line holds 13, so L8Q stands on a continuation line, and the
    // writer has to break the list at the same place.
    const std::string records =
        rnxLine("a note", "COMMENT") + rnxLine("SITE", "MARKER NAME") +
        rnxLine("12345M001", "MARKER NUMBER") +
        rnxLine("                    An agency with a rather long name", "OBSERVER / AGENCY") +
        rnxLine("1                   RECEIVER            2.0", "REC # / TYPE / VERS") +
        rnxLine("                    ANTENNA         NONE", "ANT # / TYPE") +
        rnxLine("  3582105.2910   532589.7313  5232754.8054", "APPROX POSITION XYZ") +
        rnxLine("        1.5000        0.1000        0.2000", "ANTENNA: DELTA H/E/N") +
        rnxLine("E   14 C1  L1  D1  S1  C5Q L5Q D5Q S5Q C7Q L7Q D7Q S7Q C8Q",
                "SYS / # / OBS TYPES") +
        rnxLine("       L8Q", "SYS / # / OBS TYPES") +
        rnxLine("R    1 C1C", "SYS / # / OBS TYPES") + rnxLine("     0.200", "INTERVAL") +
        rnxLine("  2024     3     1    23    59   59.8000000     GLO", "TIME OF FIRST OBS") +
        rnxLine("E L5Q -0.25000", "SYS / PHASE SHIFT") +
        rnxLine("  1 R01  1", "GLONASS SLOT / FRQ #") + rnxLine("", "END OF HEADER");
    t_rnxObsHeader header;
    // The MARKER NAME behind END OF HEADER must not be taken: it would replace SITE, and the
    // records written below would differ.
    header.read(rnxLine("     3.04           O                   M", "RINEX VERSION / TYPE") +
                records + rnxLine("OTHER", "MARKER NAME"));
    // The record gives height, east and north as 1.5, 0.1 and 0.2, while the vector holds north,
    // east and up.
    EXPECT_EQ(header.antNEU, Vector3(0.2, 0.1, 1.5));
    EXPECT_EQ(header.nTypes('E'), 14);
    EXPECT_THAT(
        header.write({"RUX", "someone", ""}),
        testing::AllOf(testing::StartsWith("     3.04           Observation data    Mixed "),
                       testing::EndsWith(" UTC PGM / RUN BY / DATE\n" + records)));
}

TEST(RnxObsHeader, ATypeCountCannotSwallowOtherRecords) {
    t_rnxObsHeader header;
    // The count promises far more types than the line has, and the wavelength record must not be
    // consumed as a continuation of the list. Factors are indexed by satellite number minus one:
    // G14 is at 13 and gets 2, while G01 at 0 is not named and stays at 1.
    header.read(rnxLine("2000000000    C1    L1", "# / TYPES OF OBSERV") +
                rnxLine("     2     1     2   G14   G99", "WAVELENGTH FACT L1/2"));
    EXPECT_THAT(header.obsTypesV2, ElementsAre("C1", "L1"));
    EXPECT_EQ(header.wlFactors[13].L1, 2);
    EXPECT_EQ(header.wlFactors[0].L1, 1);
}

TEST_F(RnxObsFile, ReadsAndWritesVersion2WithContinuationLines) {
    // Twelve satellites fit on an epoch line, so R24 goes to a second one. With six types and five
    // values to a line, each satellite takes two lines as well.
    std::string epoch = " 99 12 31 23 59 30.5000000  0 13G 1G 2G 3G 4G 5G 6G 7G 8G 9G10G11G12\n"
                        "                                R24\n";
    for (int i = 0; i < 13; ++i) {
        epoch += "  20000000.125 7" + std::string(48, ' ') + "        -1.50015\n        45.250  \n";
    }
    std::string withBlankLetter = epoch;
    // Position 32 is the system letter of the first satellite. A blank there means GPS in version
    // 2, and the writer puts the G back.
    withBlankLetter[32] = ' ';
    const auto epochs =
        read(rnxHeader(2.11, {"     6    C1    P1    P2    L2    L1    S1"}) + withBlankLetter);
    ASSERT_EQ(epochs.size(), 1);
    EXPECT_EQ(epochs[0].tt, ruxTime("1999-12-31T23:59:30.500"));
    EXPECT_EQ(epochs[0].rnxSat[12],
              (t_rnxSat{{'R', 24}, {{20000000.125, 0, 7}, {}, {}, {}, {-1.5, 1, 5}, {45.25}}}));
    std::string written;
    appendRnxEpoch(written, epochs[0], 2.11, e_rnxMissing::blank);
    EXPECT_EQ(written, epoch);
}

TEST_F(RnxObsFile, EventsTakeExactlyTheirLines) {
    const std::string event = ">" + std::string(30, ' ');
    std::string afterPowerFailure = epochV3(30);
    // Flag 1 reports a power failure before this epoch. The reader adds bit 1 to the phase's own
    // indicator, 4 | 1 = 5, and the epoch after it is back at 4.
    afterPowerFailure[rnx::kFlagColumnV3] = '1';
    const auto epochs =
        read(headerV3 + event + "4  0\n" + epochV3(0) + event + "2  2\n" + rnxLine("", "COMMENT") +
             "\n" + afterPowerFailure + event + "4  1\nEND OF FILE\n" + epochV3(60) + event +
             "3  2\n" + rnxLine("G    1 L1C", "SYS / # / OBS TYPES") +
             rnxLine("G  100   1 L1C", "SYS / SCALE FACTOR") + epochV3(90));
    ASSERT_THAT(rnxTimesMs(epochs), ElementsAre(0, 30000, 60000, 90000));
    EXPECT_EQ(epochs[1].rnxSat[0].obs[1].lli, 5);
    EXPECT_EQ(epochs[2].rnxSat[0].obs[1].lli, 4);
    // The event at flag 3 left L1C as the sole type, with scale factor 100. The first field, 2e7,
    // is therefore read as a phase and divided: 2e7 / 100 = 2e5.
    EXPECT_THAT(epochs[3].rnxSat[0].obs, ElementsAre(t_rnxValue{2e5}));
}

TEST_F(RnxObsFile, DerivesTheIntervalAndStillGivesEveryEpoch) {
    std::string text = rnxHeader(3.04, {"G    2 C1C L1C"}, 0.0);
    // The smallest step above zero is 15, from 30 to 45. The repeated 30 must not turn the
    // interval into 0, and it still counts as an epoch.
    for (const double seconds : {0, 30, 30, 45, 90, 120, 150, 180, 210}) {
        text += epochV3(seconds);
    }
    EXPECT_THAT(errorOf(text), HasSubstr("t_rnxObsFile: not enough epochs"));
    // Nine epochs were too few to derive an interval; the tenth suffices, and those used for
    // deriving it are returned too.
    EXPECT_EQ(read(text + epochV3(240)).size(), 10);
    EXPECT_EQ(t_rnxObsFile(dir.path("site.obs")).header().interval, 15.0);
}

TEST_F(RnxObsFile, RefusesWhatIsNoObservationFile) {
    EXPECT_THAT(errorOf(""), testing::EndsWith("site.obs is empty"));
    const std::string texts[] = {
        "2024-03-01 00:00:00 G05 20000000.000\n",
        rnxLine("     3.04           N: GNSS NAV DATA    M", "RINEX VERSION / TYPE") +
            rnxLine("", "END OF HEADER"),
    };
    for (const std::string& text : texts) {
        EXPECT_THAT(errorOf(text), HasSubstr("t_rnxObsFile: not a RINEX observation file")) << text;
    }
}

TEST_F(RnxObsFile, ErrorsNameTheFileAndTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"> 2024 03 01 00 00 30.0000000  6  1\n", "t_rnxObsFile: unhandled flag\n> 2024 03"},
        {"> 2024 03 01 00 00 30.0000000  0 -1\n", "unreadable epoch line"},
        {"> 2024 13 01 00 00 30.0000000  0  1\n", "unreadable epoch line"},
        {"G05  20000000.000\n", "an epoch line was expected"},
    };
    for (const auto& [line, reason] : cases) {
        // Header and first epoch take eight lines, so the bad line is the ninth. The good epoch
        // behind it would let a reader that skips bad lines finish without an error.
        EXPECT_THAT(errorOf(headerV3 + epochV3(0) + line + epochV3(60)),
                    testing::AllOf(HasSubstr(reason), HasSubstr("site.obs, line 9)")));
    }
    EXPECT_THROW(t_rnxObsFile(dir.path("absent")), t_rnxError);
}

TEST_F(RnxObsFile, AFileCutAnywhereGivesNoWrongValue) {
    const std::string start = headerV3 + epochV3(0);
    const std::string last = epochV3(30);
    for (std::size_t length = 0; length < last.size(); ++length) {
        const auto epochs = read(start + last.substr(0, length));
        // The cut epoch may be dropped or kept, but a kept one needs its whole code. Its phase may
        // be absent, which reads as 0.0, but not a shortened number such as 1000000.
        if (epochs.size() == 2) {
            EXPECT_EQ(epochs[1].rnxSat[0].obs[0].value, 2e7) << length;
            EXPECT_THAT(epochs[1].rnxSat[0].obs[1].value, testing::AnyOf(0.0, 1e8)) << length;
        }
    }
    EXPECT_EQ(read(start + last.substr(0, last.size() - 1)).size(), 2);
}

TEST_F(RnxObsFile, SurvivesDamage) {
    const std::string files[] = {headerV3 + epochV3(0) + epochV3(30),
                                 rnxHeader(2.11, {"     2    C1    L1"}) +
                                     rnxEpochText(2.0, 0, {{{'G', 5}, {{2e7}, {1e8}}}})};
    constexpr std::string_view kBytes = "0123456789 \n>-eG\xff";
    // The default seed gives the same sequence in each run, so a failure can be repeated. Bytes
    // are overwritten and not inserted, which keeps the length of the text.
    std::minstd_rand random;
    for (int round = 0; round < 2000; ++round) {
        std::string text = files[round % 2];
        for (int i = 0; i < 4; ++i) {
            text[random() % text.size()] = kBytes[random() % kBytes.size()];
        }
        EXPECT_NO_THROW(errorOf(text));
    }
}

TEST_F(RnxObsFile, ReadsRealFilesToTheirEnd) {
    REQUIRE_TEST_DATA();
    const std::pair<QString, std::size_t> files[] = {
        {"07590920.05o", 120},
        {"14601736.18o", 3},
        {"ACOR00ESP_R_20213550000_01D_30S_MO.rnx", 25},
        {"AJAC3550.21O", 2},
        {"GEOP092I.24o.gz", 599},
        {"KMS300DNK_R_20221591000_01H_30S_MO.rnx", 19},
        {"KOSG0010.95O", 3},
        {"VLNS0010.22O", 3},
        {"delf0010.21o", 105},
    };
    for (const auto& [name, numEpochs] : files) {
        EXPECT_EQ(readRnxEpochs(unpackedTestData("rinex/" + name, dir)).size(), numEpochs)
            << name.toStdString();
    }
}
