#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "tests/support/apptest.h"
#include "tests/support/testdata.h"

#include <QDir>

#include <optional>
#include <tuple>
#include <variant>

using testing::ElementsAre;
using testing::HasSubstr;

using Settings = AppTest;

TEST_F(Settings, DefaultsStandInForAMissingFile) {
    const ruxSettings settings;
    EXPECT_EQ(defaultSettings().size(), 131);
    EXPECT_EQ(settings.integer("waitTime"), 5);
    EXPECT_EQ(settings.list("casterUrlList").size(), 4);
    EXPECT_EQ(settings.list("mountPoints").size(), 0);
    EXPECT_EQ(settings.value("logFile", "default"), "");

    app().setConfFileName({});
    EXPECT_EQ(app().confFileName(), QDir::homePath() + "/.config/VKT/RUX.rux");
}

TEST_F(Settings, AHandWrittenFileGetsNoDefaults) {
    dir.write("rux.conf", "reqcObsFile=a.obs,b.obs\nmountPoints=one, two,\npppSigCrd0=nan\n"
                          "logFile=/data/Zürich\n");
    const ruxSettings settings;
    EXPECT_FALSE(settings.value("waitTime").isValid());
    EXPECT_EQ(settings.text("reqcObsFile"), "a.obs,b.obs");
    EXPECT_THAT(settings.list("mountPoints"), ElementsAre("one", "two"));
    EXPECT_EQ(settings.number("pppSigCrd0"), 0.0);
    EXPECT_EQ(settings.text("logFile"), "/data/Zürich");
}

TEST_F(Settings, AListFromOneTextIsSplitAsTheFileSplitsIt) {
    const char* text = " //a:1/A RTCM_3 0 0 no 1 ,//b:1/B RTCM_3 0 0 no 1,";
    dir.write("rux.conf", std::string("mountPoints=") + text + '\n');
    EXPECT_EQ(std::get<QVariant>(valueFromText("mountPoints", text)).toStringList(),
              ruxSettings().list("mountPoints"));

    const QString row = "h,80,M,pw,IGS14,2,a.sp3,a.clk,1,2,3";
    EXPECT_EQ(std::get<QVariant>(valueFromText("uploadMountpointsOut", row)).toStringList(),
              QStringList{row});
}

TEST_F(Settings, RereadTakesOnlyAChangedFileWithKeys) {
    dir.write("rux.conf", "waitTime=1\n");
    ruxSettings settings;
    settings.setValue("waitTime", "7");
    const auto waitTimeAfterReread = [&] {
        settings.reRead();
        return settings.integer("waitTime");
    };
    EXPECT_EQ(waitTimeAfterReread(), 7);
    QFile::remove(dir.path("rux.conf"));
    EXPECT_EQ(waitTimeAfterReread(), 7);
    dir.write("rux.conf", "[General]\n");
    EXPECT_EQ(waitTimeAfterReread(), 7);
    dir.write("rux.conf", "waitTime=22\n");
    EXPECT_EQ(waitTimeAfterReread(), 22);

    ASSERT_TRUE(settings.sync());
    settings.setValue("waitTime", "8");
    EXPECT_EQ(waitTimeAfterReread(), 8);
}

TEST_F(Settings, AreSavedForTheOwnerOnly) {
    const QString fileName = dir.path("new/folder/rux.conf");
    app().setConfFileName(fileName);
    ruxSettings settings;
    settings.setValue("uploadMountpointsOut", QStringList{"host,2101,MOUNT,secret"});
    settings.setValue("mountPoints", QStringList());
    settings.remove("waitTime");
    ASSERT_TRUE(settings.sync());

    constexpr auto kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    EXPECT_FALSE(QFile::permissions(fileName) & kOthers);

    settings.setValue("uploadMountpointsOut", "");
    writeFile(fileName, readFile(fileName) + "; touched\n");
    settings.reRead();
    EXPECT_THAT(settings.list("uploadMountpointsOut"), ElementsAre("host,2101,MOUNT,secret"));
    EXPECT_EQ(settings.list("mountPoints").size(), 0);
    EXPECT_FALSE(settings.value("waitTime").isValid());
}

TEST_F(Settings, AFailedSaveIsReported) {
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
         ", line 1: reqcStartDateTime: \"banana\" is not a date and time such as "
         "2024-03-01T12:00:00"},
        {"rnxIntr=1 hour\nwaitTime=1,5\n", "waitTime",
         ", line 2: waitTime: \"1,5\" is not a whole number"},
    };
    for (const auto& [content, key, reason] : cases) {
        dir.write("rux.conf", std::string(content) + "logFile=\n");
        const t_fileCheck check = app().settingsStore().load();
        ASSERT_EQ(check.badValues.size(), 1U) << content;
        EXPECT_EQ(check.badValues.front().key, key);
        EXPECT_EQ(check.badValues.front().text, conf + reason);
        EXPECT_FALSE(ruxSettings().value(key).isValid()) << content;
        EXPECT_FALSE(check.unreadable);
        EXPECT_THAT(check.notes, testing::IsEmpty());
    }
}

TEST_F(Settings, TakesWhatTheFieldsCanHoldAsTheirReadersRead) {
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
    };
    for (const auto& [key, text, taken] : cases) {
        const std::variant<QVariant, std::string> value = valueFromText(key, text);
        if (taken) {
            ASSERT_TRUE(std::holds_alternative<QVariant>(value)) << key << " " << text;
            EXPECT_EQ(std::get<QVariant>(value).toString(), *taken);
        } else {
            EXPECT_TRUE(std::holds_alternative<std::string>(value)) << key << " " << text;
        }
    }
}

TEST_F(Settings, SaysWhatInAFileNothingReadsAndReadsTheRest) {
    const std::string conf = dir.path("rux.conf").toStdString();
    dir.write("rux.conf", "futureKey=1\nno equals sign\n=2\nwaitTime=3\n[Other]\nwaitTime=4\n");
    const t_fileCheck check = app().settingsStore().load();
    EXPECT_THAT(check.notes,
                ElementsAre(conf + ", line 1: nothing reads the key futureKey",
                            conf + ", line 2: this is no key=value line; it is left out",
                            conf + ", line 3: this is no key=value line; it is left out",
                            conf + ", line 6: nothing reads the key Other/waitTime"));
    EXPECT_THAT(check.badValues, testing::IsEmpty());
    EXPECT_EQ(ruxSettings().text("futureKey"), "1"); // and saved again, for a later version
    EXPECT_EQ(ruxSettings().integer("waitTime"), 3);
}

TEST_F(Settings, AFileThatCannotBeReadIsNotTakenAsEmpty) {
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
    EXPECT_FALSE(app().settingsStore().load().unreadable);
    EXPECT_EQ(ruxSettings().integer("waitTime"), 5);
}

TEST_F(Settings, ABadValueInARereadFileIsSaidAndTheOneInUseKept) {
    dir.write("rux.conf", "waitTime=7\nrnxV3=0\n");
    ruxSettings settings;
    EXPECT_EQ(settings.integer("waitTime"), 7);
    dir.write("rux.conf", "waitTime=99\nrnxV3=2\n");
    settings.reRead();
    EXPECT_EQ(settings.integer("waitTime"), 7);
    EXPECT_TRUE(settings.isTicked("rnxV3"));
    EXPECT_EQ(countOf(messages(), dir.path("rux.conf").toStdString() +
                                      ", line 1: waitTime: \"99\" is not a whole number from 1 "
                                      "to 30; the value in use is kept\n"),
              1)
        << messages();
    settings.reRead();
    EXPECT_EQ(countOf(messages(), "waitTime"), 1);

    // Also when the file holds nothing else, and the key had no value.
    dir.write("rux.conf", "outPort=70000\n");
    settings.reRead();
    settings.reRead();
    EXPECT_TRUE(settings.isTicked("rnxV3"));
    EXPECT_FALSE(settings.value("outPort").isValid());
    EXPECT_EQ(countOf(messages(), "outPort: \"70000\""), 1) << messages();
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
    EXPECT_EQ(settings.text("uploadIntr"), " 30 min");

    app().setConfFileName(sourceFile("examples/demo.rux"));
    const t_fileCheck demo = app().settingsStore().load();
    EXPECT_THAT(demo.badValues, testing::IsEmpty());
    EXPECT_THAT(demo.notes, testing::IsEmpty());
}
