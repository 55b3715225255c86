/*
 * Checks how settings get from a file, the command line or the window into the store, and back
 * into a file. ruxSettings reads and changes values, sync() saves them and reRead() takes up a
 * changed file, while load() of the store also returns a t_fileCheck with bad values, notes and
 * the reason why a file could not be read. The tests share one contract: a value that does not fit
 * its key is refused with a text that names the place, and what was in use stays. Many of them
 * compare messages word for word, so rewording a message means changing it here as well.
 */
#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "tests/support/apptest.h"
#include "tests/support/testdata.h"

#include <QDir>

#include <map>
#include <optional>
#include <tuple>
#include <variant>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Settings = AppTest;

TEST_F(Settings, DefaultsStandInForAMissingFile) {
    const ruxSettings settings;
    // A key added to or removed from the defaults changes this count, so it has to be adjusted
    // along with them.
    EXPECT_EQ(defaultSettings().size(), 131);
    EXPECT_EQ(settings.integer("waitTime"), 5);
    EXPECT_EQ(settings.list("casterUrlList").size(), 4);
    EXPECT_EQ(settings.list("mountPoints").size(), 0);
    // The key has an empty default, which counts as a value, so the fallback passed by the caller
    // is not used.
    EXPECT_EQ(settings.value("logFile", "default"), "");

    // An empty name selects the standard file below the home folder.
    app().setConfFileName({});
    EXPECT_EQ(app().confFileName(), QDir::homePath() + "/.config/VKT/RUX.rux");
}

// Defaults apply only when there is no file at all. Once a file exists, a key that it lacks has no
// value, as waitTime shows here.
TEST_F(Settings, AHandWrittenFileGetsNoDefaults) {
    dir.write("rux.conf", "reqcObsFile=a.obs,b.obs\nmountPoints=one, two,\npppSigCrd0=nan\n"
                          "logFile=/data/Zürich\n");
    const ruxSettings settings;
    EXPECT_FALSE(settings.value("waitTime").isValid());
    // The comma splits a list only when it is read as one; text() gives the same line back
    // unsplit. In mountPoints the blanks around entries and the empty entry after the last comma
    // disappear.
    EXPECT_EQ(settings.text("reqcObsFile"), "a.obs,b.obs");
    EXPECT_THAT(settings.list("mountPoints"), ElementsAre("one", "two"));
    // "nan" would parse as a floating-point number, but it is not taken, so number() falls back to
    // 0.
    EXPECT_EQ(settings.number("pppSigCrd0"), 0.0);
    EXPECT_EQ(settings.text("logFile"), "/data/Zürich");
}

TEST_F(Settings, AListFromOneTextIsSplitAsTheFileSplitsIt) {
    const char* text = " //a:1/A RTCM_3 0 0 no 1 ,//b:1/B RTCM_3 0 0 no 1,";
    dir.write("rux.conf", std::string("mountPoints=") + text + '\n');
    // The command line hands a list over as one text, and both ways must yield the same entries.
    // The blanks at the ends and the trailing comma are there to show any difference in trimming.
    EXPECT_EQ(std::get<QVariant>(valueFromText("mountPoints", text)).toStringList(),
              ruxSettings().list("mountPoints"));

    // The eleven fields of an upload row are themselves parted by commas, so the row must stay one
    // entry and not become eleven.
    const QString row = "h,80,M,pw,IGS14,2,a.sp3,a.clk,1,2,3";
    EXPECT_EQ(std::get<QVariant>(valueFromText("uploadMountpointsOut", row)).toStringList(),
              QStringList{row});
}

TEST_F(Settings, RereadTakesOnlyAChangedFileWithKeys) {
    const std::string conf = dir.path("rux.conf").toStdString();
    dir.write("rux.conf", "waitTime=1\n");
    ruxSettings settings;
    settings.setValue("waitTime", "7");
    const auto waitTimeAfterReread = [&](bool taken) {
        EXPECT_EQ(settings.reRead(), taken);
        return settings.integer("waitTime");
    };
    // The file still says 1, as when it was loaded, so the reread succeeds without replacing the 7
    // that was set since.
    EXPECT_EQ(waitTimeAfterReread(true), 7);
    // A file that is gone or holds no key is refused, and said to be, once each time that it is
    // found so: an empty file and none at all read alike, but are two findings.
    QFile::remove(dir.path("rux.conf"));
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    dir.write("rux.conf", "");
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    QFile::remove(dir.path("rux.conf"));
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    dir.write("rux.conf", "[General]\n");
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    EXPECT_EQ(waitTimeAfterReread(false), 7);
    for (const std::string& refusal : {conf + " does not exist: the settings in use stay\n",
                                       conf + ": no key in it can be taken; the settings in use "
                                              "stay\n"}) {
        // The five findings run: gone, empty, gone again, and a section without keys. Each of the
        // two messages therefore appears twice, and the repeated calls in between add none.
        EXPECT_EQ(countOf(messages(), refusal), 2) << messages();
    }
    dir.write("rux.conf", "waitTime=22\n");
    EXPECT_EQ(waitTimeAfterReread(true), 22);

    // Saving writes 22 to the file, and the store must remember that state as its own. Otherwise
    // the next reread would take the saved file for a changed one and put 22 in place of the 8.
    ASSERT_TRUE(settings.sync());
    settings.setValue("waitTime", "8");
    EXPECT_EQ(waitTimeAfterReread(true), 8);
}

TEST_F(Settings, AreSavedForTheOwnerOnly) {
    const QString fileName = dir.path("new/folder/rux.conf");
    // Neither "new" nor "new/folder" exists yet, so saving has to create the folders too.
    app().setConfFileName(fileName);
    ruxSettings settings;
    settings.setValue("uploadMountpointsOut", QStringList{"host,2101,MOUNT,secret"});
    settings.setValue("mountPoints", QStringList());
    settings.remove("waitTime");
    ASSERT_TRUE(settings.sync());

    // An upload row holds a password, so the saved file must not be readable by the group or by
    // others.
    constexpr auto kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    EXPECT_FALSE(QFile::permissions(fileName) & kOthers);

    settings.setValue("uploadMountpointsOut", "");
    // The added comment changes the file without changing a value. Without it the reread would see
    // an unchanged file and keep the empty value set just before.
    writeFile(fileName, readFile(fileName) + "; touched\n");
    settings.reRead();
    EXPECT_THAT(settings.list("uploadMountpointsOut"), ElementsAre("host,2101,MOUNT,secret"));
    // An empty list must come back as no entries, not as one empty entry, and a removed key must
    // stay absent instead of getting its default again.
    EXPECT_EQ(settings.list("mountPoints").size(), 0);
    EXPECT_FALSE(settings.value("waitTime").isValid());
}

TEST_F(Settings, AFailedSaveIsReported) {
    // A plain file stands where the folder should be, so the folder cannot be created, whatever
    // rights the user running the test has.
    app().setConfFileName(dir.write("file", "") + "/rux.conf");
    EXPECT_FALSE(ruxSettings().sync());
    EXPECT_THAT(messages(), HasSubstr("file/rux.conf: Not a directory"));
}

TEST_F(Settings, AFileIsCheckedAsTheCommandLineIs) {
    const std::string conf = dir.path("rux.conf").toStdString();
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"rnxV3=yes\n", "rnxV3",
         ", line 1: rnxV3: \"yes\" does not fit a tick box, which takes 2 (ticked) or 0 (not "
         "ticked)"},
        {"[General]\n; the interval\nrnxIntr=banana\n", "rnxIntr",
         ", line 3: rnxIntr: \"banana\" is not one of \"1 min\", \"2 min\", \"5 min\", \"10 min\", "
         "\"15 min\", \"30 min\", \"1 hour\", \"1 day\""},
        {"reqcAction=Edit\n", "reqcAction",
         ", line 1: reqcAction: \"Edit\" is not one of \"\", \"Edit/Concatenate\", \"Analyze\""},
        {"outPort=70000\n", "outPort",
         ", line 1: outPort: \"70000\" is not a whole number from 1 to 65535"},
        {"outPort=abc\n", "outPort", ", line 1: outPort: \"abc\" is not a whole number"},
        {"reqcSampling=-30\n", "reqcSampling",
         ", line 1: reqcSampling: \"-30\" is not a whole number from 0 to 60"},
        {"reqcStartDateTime=banana\n", "reqcStartDateTime",
         ", line 1: reqcStartDateTime: \"banana\" is not a date and time from "
         "1858-11-18T00:00:00 to 9999-12-31T23:59:59, such as 2024-03-01T12:00:00"},
        {"pppRefCrdX=4180000,000\n", "pppRefCrdX",
         ", line 1: pppRefCrdX: \"4180000,000\" is not a number, written with \".\" before its "
         "decimals as in 0.25"},
        {"pppSigCrd0=-1\n", "pppSigCrd0",
         ", line 1: pppSigCrd0: \"-1\" is not a number from 1e-150 to 1e+150"},
        {"pppSigmaCode=0\n", "pppSigmaCode",
         ", line 1: pppSigmaCode: \"0\" is not a number from 1e-150 to 1e+150"},
        {"pppSigCrdP=1e300\n", "pppSigCrdP",
         ", line 1: pppSigCrdP: \"1e300\" is not a number from 0 to 1e+150"},
        {"pppSync=-1\n", "pppSync", ", line 1: pppSync: \"-1\" is not a number from 0 on"},
        {"pppRefCrdX=1e309\n", "pppRefCrdX",
         ", line 1: pppRefCrdX: \"1e309\" is out of range, too large or too small for a number"},
        {"pppSigCrd0=1e-400\n", "pppSigCrd0",
         ", line 1: pppSigCrd0: \"1e-400\" is out of range, too large or too small for a number"},
        {"mountPoints=//a:1/A RTCM_3 0 0 no 1, \"//b:1/B\\tRTCM_3 0 0 no 1\"\n", "mountPoints",
         ", line 1: mountPoints: entry 2 holds a control character (such as a tab or a line "
         "break)"},
        {"\xEF\xBB\xBFrnxV3=yes\n", "rnxV3",
         ", line 1: rnxV3: \"yes\" does not fit a tick box, which takes 2 (ticked) or 0 (not "
         "ticked)"},
        {"rnxIntr=1 hour\nwaitTime=1,5\n", "waitTime",
         ", line 2: waitTime: \"1,5\" is not a whole number"},
        {"ephPath=${RUX_UNSET}/gnss\n", "ephPath",
         ", line 1: ephPath: the path names ${RUX_UNSET}, a variable that is not set"},
        {"uploadMountpointsOut=\"h,80,M,pw,IGS08,0,a.sp3,${RUX_UNSET}/b/a.clk,1,2,3\"\n",
         "uploadMountpointsOut",
         ", line 1: uploadMountpointsOut: entry 1: its clock file names ${RUX_UNSET}, a variable "
         "that is not set"},
    };
    qunsetenv("RUX_UNSET");
    for (const auto& [content, key, reason] : cases) {
        // The extra logFile line is valid, so each file holds one bad value beside a good one, and
        // the check must report exactly the bad one.
        dir.write("rux.conf", std::string(content) + "logFile=\n");
        const t_fileCheck check = app().settingsStore().load();
        // This must be an ASSERT, since front() on an empty list below would be undefined
        // behaviour.
        ASSERT_EQ(check.badValues.size(), 1U) << content;
        EXPECT_EQ(check.badValues.front().key, key);
        EXPECT_EQ(check.badValues.front().text, conf + reason);
        // A refused value leaves its key without any value; the default does not step in, because
        // the file exists.
        EXPECT_FALSE(ruxSettings().value(key).isValid()) << content;
        EXPECT_FALSE(check.unreadable);
        EXPECT_THAT(check.notes, testing::IsEmpty());
    }
}

TEST_F(Settings, TakesWhatTheFieldsCanHoldAsTheirReadersRead) {
    // Each row gives a key, a text and the value expected from it, or nullopt where the text must
    // be refused. Blanks around numbers are trimmed, as " 2101" becomes "2101", and an empty port
    // is allowed although 0 is not. Accepted paths keep their ${...} unexpanded. An unclosed
    // "${RUX_UNSET" or a plain $RUX_UNSET is ordinary text, so neither is refused for naming an
    // unset variable.
    const std::tuple<const char*, const char*, std::optional<const char*>> cases[] = {
        {"rnxV3", " 2 ", "2"},
        {"rnxV3", "1", std::nullopt},
        {"outPort", " 2101", "2101"},
        {"outPort", "1", "1"},
        {"outPort", "65535", "65535"},
        {"outPort", "0", std::nullopt},
        {"outPort", "65536", std::nullopt},
        {"outPort", "", ""},
        {"waitTime", "30", "30"},
        {"waitTime", "0", std::nullopt},
        {"cmbSampl", "9", std::nullopt},
        {"uploadSamplSp3", "16", std::nullopt},
        {"reqcStartDateTime", "2024-03-01T12:00:00", "2024-03-01T12:00:00"},
        {"reqcEndDateTime", "2024-02-30T12:00:00", std::nullopt},
        {"reqcStartDateTime", "1800-01-01T00:00:00", std::nullopt},
        {"pppRefCrdX", " 4180000.5 ", "4180000.5"},
        {"pppRefCrdX", "-1e3", "-1e3"},
        {"pppRefCrdX", "4180000,000", std::nullopt},
        {"pppRefCrdX", "abc", std::nullopt},
        {"pppRefCrdX", "nan", std::nullopt},
        {"pppRefCrdX", "inf", std::nullopt},
        {"pppRefCrdX", "1e999", std::nullopt},
        {"pppSigTrpP", "3e-6", "3e-6"},
        {"pppSigCrdP", "0", "0"},
        {"pppSigCrdP", "-0.1", std::nullopt},
        {"logFile", "/data/log file", "/data/log file"},
        {"logFile", "/data/log\rfile", std::nullopt},
        {"ntripVersion", "2s", "2s"},
        {"ntripVersion", "3", std::nullopt},
        // A folder that expands to nothing would put the files elsewhere.
        {"rnxPath", "${RUX_UNSET}", std::nullopt},
        {"ephPath", "${RUX_SET}/gnss", "${RUX_SET}/gnss"},
        {"reqcObsFile", "a.obs,${RUX_UNSET}/b.obs", std::nullopt},
        {"logFile", "/data/${}/$RUX_UNSET/${RUX_UNSET", "/data/${}/$RUX_UNSET/${RUX_UNSET"},
        // Only the folder of an upload's files is expanded; a password may hold anything.
        {"uploadMountpointsOut", "h,80,M,pw,IGS08,0,${RUX_UNSET}/a.sp3,,1,2,3", std::nullopt},
        {"uploadMountpointsOut", "h,80,M,pw,IGS08,0,a.sp3,${RUX_UNSET}/a.clk,1,2,3", std::nullopt},
        {"uploadMountpointsOut", "h,80,M,${RUX_UNSET},IGS08,0,${RUX_SET}/up${GPSWD}.sp3,,1,2,3",
         "h,80,M,${RUX_UNSET},IGS08,0,${RUX_SET}/up${GPSWD}.sp3,,1,2,3"},
    };
    // One variable is set and the other surely unset, so that the result does not depend on the
    // environment in which the tests run.
    qputenv("RUX_SET", "/home/u");
    qunsetenv("RUX_UNSET");
    for (const auto& [key, text, taken] : cases) {
        // The variant holds a QVariant when the text is taken and a string with the reason when it
        // is refused.
        const std::variant<QVariant, std::string> value = valueFromText(key, text);
        if (taken) {
            ASSERT_TRUE(std::holds_alternative<QVariant>(value)) << key << " " << text;
            EXPECT_EQ(std::get<QVariant>(value).toString(), *taken);
        } else {
            EXPECT_TRUE(std::holds_alternative<std::string>(value)) << key << " " << text;
        }
    }
}

TEST_F(Settings, EveryKeyHasOneKindAndEveryKindButFreeTextRefusesSomething) {
    // One value per kind that this kind must refuse. Free text has no entry because it is skipped
    // below; at() throws for any other kind missing here, so a new kind needs a line of its own.
    const std::map<e_settingKind, QVariant> wrongValues = {
        {e_settingKind::tickBox, "1"},
        {e_settingKind::wholeNumber, "1.5"},
        {e_settingKind::realNumber, "0,5"},
        {e_settingKind::port, "0"},
        {e_settingKind::choice, "banana"},
        {e_settingKind::dateTime, "2024-03-01 12"},
        {e_settingKind::list, QStringList{"//a:1/A RTCM_3 0 0 no 1", "//b:1/B\nRTCM_3 0 0 no 1"}},
        {e_settingKind::path, "/data/\tlog"},
    };
    // "font" has a kind but is added by hand, since it is not among the default settings.
    for (const QString& key : defaultSettings().keys() + QStringList{"font"}) {
        const std::optional<e_settingKind> kind = settingKind(key);
        ASSERT_TRUE(kind) << key.toStdString() << " has no kind, or two";
        // Each value reaches its key either way: as the file and the window give it, or as one
        // text from the command line.
        const QVariant fromDefault = defaultSettings().value(key);
        // A default that failed its own key's check would be refused as soon as it was saved and
        // loaded again.
        EXPECT_TRUE(std::holds_alternative<QVariant>(checkedValue(key, fromDefault)))
            << key.toStdString();
        if (*kind == e_settingKind::freeText) {
            continue;
        }
        const QVariant wrong = wrongValues.at(*kind);
        EXPECT_TRUE(std::holds_alternative<std::string>(checkedValue(key, wrong)))
            << key.toStdString();
        // A single text becomes a list of one, so join() returns it unchanged. The two list
        // entries become one text with a comma, in which the line break is still to be found.
        EXPECT_TRUE(
            std::holds_alternative<std::string>(valueFromText(key, wrong.toStringList().join(','))))
            << key.toStdString();
    }
    // An unknown key has no kind, which lets the caller tell it from a key whose value is bad.
    EXPECT_FALSE(settingKind("futureKey"));
}

TEST_F(Settings, SaysWhatInAFileNothingReadsAndReadsTheRest) {
    const std::string conf = dir.path("rux.conf").toStdString();
    // Line 7 of the list lost its backslash at the end, and the password in line 8 ends in "=".
    dir.write("rux.conf", "\xEF\xBB\xBF; begun by an editor that marks UTF-8\n"
                          "futureKey=1\nno equals sign\n=2\nwaitTime=3\n"
                          "mountPoints=//a:1/A RTCM_3 0 0 no 1,\\\n"
                          "  //b:1/B RTCM_3 0 0 no 1,\n"
                          "  //bob:Zm9vYmFy==@h:2101/D RTCM_3 0 0 no 1\n"
                          "[Other]\nwaitTime=4\n[//bob:Zm9vYmFy]\nsecret=1\n");
    const t_fileCheck check = app().settingsStore().load();
    EXPECT_THAT(check.notes,
                ElementsAre(conf + ", line 2: nothing reads the key futureKey",
                            conf + ", line 3: this is no key=value line; it is left out",
                            conf + ", line 4: this is no key=value line; it is left out",
                            conf + ", line 8: nothing reads the key of this line",
                            conf + ", line 10: nothing reads the key Other/waitTime",
                            conf + ", line 12: nothing reads the key of this line"));
    EXPECT_THAT(check.badValues, testing::IsEmpty());
    EXPECT_EQ(ruxSettings().text("futureKey"), "1"); // and saved again, for a later version
    // The waitTime=4 below [Other] belongs to the key Other/waitTime and must not replace the 3.
    EXPECT_EQ(ruxSettings().integer("waitTime"), 3);
}

TEST_F(Settings, AFileThatCannotBeReadIsNotTakenAsEmpty) {
    // The explicit length of 14 is 11 bytes of text and 3 of binary data; without it the string
    // would end at the NUL and look like a sound file.
    const std::pair<QString, std::string> cases[] = {
        {dir.path(), "Is a directory"},
        {dir.write("binary.rux", std::string("waitTime=3\n\0\x01\x02", 14)),
         "it holds binary data, not lines of key=value"},
    };
    for (const auto& [fileName, reason] : cases) {
        app().setConfFileName(fileName);
        const t_fileCheck check = app().settingsStore().load();
        EXPECT_EQ(check.unreadable, "Cannot read " + fileName.toStdString() + ": " + reason);
    }
    app().setConfFileName(dir.path("absent.rux"));
    // A missing file is no read error: the defaults apply, hence the 5 for waitTime.
    EXPECT_FALSE(app().settingsStore().load().unreadable);
    EXPECT_EQ(ruxSettings().integer("waitTime"), 5);
}

TEST_F(Settings, ABadValueInARereadFileIsSaidAndTheOneInUseKept) {
    dir.write("rux.conf", "waitTime=7\nrnxV3=0\n");
    ruxSettings settings;
    EXPECT_EQ(settings.integer("waitTime"), 7);
    dir.write("rux.conf", "waitTime=99\nrnxV3=2\n");
    settings.reRead();
    // The values of one file are judged one by one: 99 is refused and the 7 stays, while rnxV3
    // from the same file is taken.
    EXPECT_EQ(settings.integer("waitTime"), 7);
    EXPECT_TRUE(settings.isTicked("rnxV3"));
    EXPECT_EQ(countOf(messages(), dir.path("rux.conf").toStdString() +
                                      ", line 1: waitTime: \"99\" is not a whole number from 1 "
                                      "to 30; the value in use is kept\n"),
              1)
        << messages();
    // The file has not changed since, so its bad value is not reported a second time.
    settings.reRead();
    EXPECT_EQ(countOf(messages(), "waitTime"), 1);

    // Also when the file holds nothing else, and the key had no value: the file is refused.
    dir.write("rux.conf", "outPort=70000\n");
    EXPECT_FALSE(settings.reRead());
    EXPECT_FALSE(settings.reRead());
    EXPECT_TRUE(settings.isTicked("rnxV3"));
    // There was no earlier value to keep, so the key stays without one and the refused 70000 is
    // not stored.
    EXPECT_FALSE(settings.value("outPort").isValid());
    EXPECT_EQ(countOf(messages(), "outPort: \"70000\""), 1) << messages();
    EXPECT_EQ(
        countOf(messages(), "rux.conf: no key in it can be taken; the settings in use stay\n"), 1)
        << messages();
}

// load() leaves out a broken line and takes the rest, but a reread refuses the whole file, since
// it may meet one that is still being written. Here waitTime=9 is valid in each case and must
// still not be taken.
TEST_F(Settings, ARereadTakesOnlyAWholeFile) {
    const std::string conf = dir.path("rux.conf").toStdString();
    const std::string stream = "mountPoints=//a:1/A RTCM_3 0 0 no 1\n";
    dir.write("rux.conf", "waitTime=7\n" + stream);
    ruxSettings settings;
    EXPECT_EQ(settings.integer("waitTime"), 7);
    const std::string kept = " the settings in use stay until a reread finds the file whole\n";
    // As a copy or an editor leaves the file while it writes it.
    const std::pair<std::string, std::string> cases[] = {
        {"waitTime=9\nmountPo",
         conf + ", line 2: this is no key=value line, as in a file caught while it is written;"},
        {"waitTime=9\nmountPoints=//a:1/A RTC",
         conf + ": the last line has no line end, as in a file caught while it is written;"},
        {"waitTime=9\n" + stream + "no equals sign\n",
         conf + ", line 3: this is no key=value line, as in a file caught while it is written;"},
    };
    for (const auto& [content, reason] : cases) {
        dir.write("rux.conf", content);
        // Two rereads of the same unfinished file must give one message only.
        EXPECT_FALSE(settings.reRead());
        EXPECT_FALSE(settings.reRead());
        EXPECT_EQ(settings.integer("waitTime"), 7) << content;
        EXPECT_THAT(settings.list("mountPoints"), ElementsAre("//a:1/A RTCM_3 0 0 no 1"));
        EXPECT_EQ(countOf(messages(), reason + kept), 1) << messages();
    }
    // "left out" belongs to the wording of load(), which would wrongly say that the other lines
    // were taken.
    EXPECT_THAT(messages(), Not(HasSubstr("left out")));
    // The same values in a complete file are accepted, so an earlier refusal does not block later
    // rereads.
    dir.write("rux.conf", "waitTime=9\n" + stream);
    EXPECT_TRUE(settings.reRead());
    EXPECT_EQ(settings.integer("waitTime"), 9);
}

TEST_F(Settings, TheFilesThatTheWindowAndTheExampleWriteAreTakenWhole) {
    ruxSettings settings;
    // As the window's fields store them: numbers for tick boxes and spin boxes.
    settings.setValue("rnxV3", static_cast<int>(Qt::Checked));
    settings.setValue("waitTime", 30);
    settings.setValue("uploadIntr", " 30 min");
    settings.setValue("reqcStartDateTime", "2024-03-01T12:00:00");
    settings.setValue("mountPoints", QStringList{"//a:1/A RTCM_3 0 0 no 1"});
    ASSERT_TRUE(settings.sync());
    const t_fileCheck check = app().settingsStore().load();
    EXPECT_THAT(check.badValues, testing::IsEmpty());
    EXPECT_THAT(check.notes, testing::IsEmpty());
    // The leading blank is part of this choice and has to survive saving and loading; a trimmed
    // text would differ from the one the window stored.
    EXPECT_EQ(settings.text("uploadIntr"), " 30 min");

    // The example in the source tree is loaded as it is, so a key renamed or a range narrowed in
    // the program makes this fail until the example follows.
    app().setConfFileName(sourceFile("examples/demo.rux"));
    const t_fileCheck demo = app().settingsStore().load();
    EXPECT_THAT(demo.badValues, testing::IsEmpty());
    EXPECT_THAT(demo.notes, testing::IsEmpty());
}
