#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "tests/support/apptest.h"

#include <QDir>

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
