// The window at rest: its fields, tables and log.

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "tests/gui/windowuser.h"
#include "tests/support/apptest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSpinBox>
#include <QTableWidget>

#include <variant>

using testing::ElementsAre;

namespace {

class WindowTest : public AppTest {
protected:
    WindowTest() { app().setMode(ruxApp::windowMode); }

    static void save(t_windowUser& user) { user.action("Save && Reread Configuration").trigger(); }
    static QStringList stored(const QString& key) { return ruxSettings().list(key); }
};

/// A value that the key's widget, if it has one, can show and does not show yet.
QVariant otherValue(const QString& key, const QWidget* widget) {
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        return box->itemText(box->currentIndex() == box->count() - 1 ? 1 : box->count() - 1);
    }
    if (const auto* box = qobject_cast<const QSpinBox*>(widget)) {
        return QString::number(box->maximum() - 1);
    }
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QTabWidget*>(widget)) {
        return "2";
    }
    return QString::fromUtf8(" ä, \"quoted\" ${HOME} ") + key + ' ';
}

TEST_F(WindowTest, SavesEveryKeyAsItWasLoaded) {
    QVariantMap values;
    int numFields = 0;
    {
        const ruxWindow window;
        for (const QString& key : defaultSettings().keys()) {
            const auto* widget = window.findChild<QWidget*>(key);
            numFields += widget ? 1 : 0;
            EXPECT_TRUE(!widget || key.endsWith("Tab") || !widget->whatsThis().isEmpty())
                << key.toStdString();
            values[key] = otherValue(key, widget);
        }
    }
    EXPECT_EQ(numFields, 102);
    values["mountPoints"] =
        QStringList{"//u:p@a:2101/A RTCM_3 1.0 2.0 yes 2s", "//b:1/B ZERO 0 0 no N"};
    values["combineStreams"] = QStringList{"CLK1 AC1 1.0 ", "CLK2  0.5 "};
    values["uploadMountpointsOut"] =
        QStringList{"h,80,M,p w,NAD83,2,a.sp3,a.clk,1,2,3,0 byte(s),", ",,,,,0,,,,,,0 byte(s),"};
    values["postOutFile"] = dir.path("results");
    values["logFile"] = dir.path("log");
    values["nmeaFile"] = dir.path("nmea");
    values["keyOfALaterVersion"] = "kept";
    for (const QString& key : values.keys()) {
        EXPECT_NE(values[key], defaultSettings()[key]) << key.toStdString();
        set(key, values[key]);
    }
    ASSERT_TRUE(ruxSettings().sync());
    const std::string before = dir.read("rux.conf");
    dir.write("rux.conf", before + '\n');
    ruxSettings().reRead();
    QFile::remove(dir.path("rux.conf"));

    t_windowUser user; // starts by itself, and finds nothing to work on
    for (const QString& key : values.keys()) {
        if (user.window().findChild<QWidget*>(key)) {
            set(key, dir.path("not saved")); // the running window may write a log there
        }
    }
    save(user);
    EXPECT_EQ(dir.read("rux.conf"), before);
}

TEST_F(WindowTest, TheCommandLineTakesWhatEachFieldCanHold) {
    const ruxWindow window;
    const auto fits = [](const QString& key, const QString& text) {
        return std::holds_alternative<QVariant>(valueFromText(key, text));
    };
    for (const QString& key : defaultSettings().keys()) {
        const auto* widget = window.findChild<QWidget*>(key);
        if (!widget) {
            continue;
        }
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        const bool free = !qobject_cast<const QCheckBox*>(widget) &&
                          !qobject_cast<const QSpinBox*>(widget) &&
                          !qobject_cast<const QComboBox*>(widget) &&
                          !qobject_cast<const QTabWidget*>(widget) && !(edit && edit->validator());
        EXPECT_EQ(fits(key, "banana"), free) << key.toStdString();
        if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                EXPECT_TRUE(fits(key, box->itemText(i).trimmed())) << key.toStdString();
            }
        }
        if (qobject_cast<const QCheckBox*>(widget)) {
            EXPECT_TRUE(fits(key, "0") && fits(key, "2") && !fits(key, "1")) << key.toStdString();
        }
        if (edit && edit->validator()) {
            for (const QString text : {"0", "1", "2101", "65535", "65536", "-1"}) {
                QString input = text;
                int position = 0;
                EXPECT_EQ(edit->validator()->validate(input, position) == QValidator::Acceptable,
                          fits(key, text))
                    << key.toStdString() << ' ' << text.toStdString();
            }
        }
        if (const auto* box = qobject_cast<const QSpinBox*>(widget)) {
            const auto number = [](int value) { return QString::number(value); };
            EXPECT_TRUE(fits(key, number(box->minimum())) && fits(key, number(box->maximum())))
                << key.toStdString();
            EXPECT_FALSE(fits(key, number(box->minimum() - 1)) ||
                         fits(key, number(box->maximum() + 1)))
                << key.toStdString();
        }
    }
}

TEST_F(WindowTest, ShowsStoredValuesThatFitNoFieldAsTheNearest) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"rnxIntr", "1 DAY", "1 min"},
        {"waitTime", "45", "30"},
        {"cmbSampl", "", "10"},
        {"rnxSampl", "7", "7"},
        {"rnxV3", "1", "0"},
        {"startTab", "15", "0"},
        {"perfIntr", " 10 sec", " 10 sec"},
        {"uploadIntr", " 30 min", " 30 min"}};
    for (const auto& [key, loaded, saved] : cases) {
        set(key, loaded);
    }
    t_windowUser user;
    save(user);
    for (const auto& [key, loaded, saved] : cases) {
        EXPECT_EQ(ruxSettings().text(key), saved) << key;
    }
}

TEST_F(WindowTest, GreysFieldsUntilTheyHaveAnEffect) {
    struct t_step {
        const char* key;
        const char* value;
        const char* enabled; ///< by this step, and no other field
        const char* greyed = "";
    };
    const t_step steps[] = {
        {"proxyHost", "p", "proxyPort"},
        {"rnxPath", "d", "rnxIntr rnxSampl rnxScript rnxSkel rnxV3"},
        {"outEphPort", "1", "ephIntr ephV3"},
        {"corrPath", "d", "corrIntr"},
        {"outFile", "f", "binSampl waitTime"},
        {"outFile", "", "", "binSampl waitTime"},
        {"serialMountPoint", "M",
         "serialAutoNMEA serialBaudRate serialDataBits serialFileNMEA serialFlowControl "
         "serialParity serialPortName serialStopBits"},
        {"serialAutoNMEA", "Manual", "", "serialFileNMEA"},
        {"obsRate", "1 Hz", "adviseFail adviseReco adviseScript"},
        {"miscMount", "ALL", "perfIntr scanRTCM"},
        {"uploadEphHost", "h",
         "uploadEphMountpoint uploadEphPassword uploadEphPort uploadEphSample"},
        {"reqcAction", "Analyze", "reqcNavFile reqcObsFile reqcOutLogFile reqcPlotDir"},
        {"reqcAction", "Edit/Concatenate", "reqcOutNavFile reqcOutObsFile", "reqcPlotDir"},
        {"pppSPP", "Realtime-PPP", "pppCorrMount pppMount"},
        {"pppMount", "M", ""},
        {"pppSPP", "Realtime-SPP",
         "nmeaFile nmeaPort pppEstTropo pppGalileo pppPlotCoordinates pppRefCrdX pppRefCrdY "
         "pppRefCrdZ pppRefdE pppRefdN pppRefdU pppSigCrd0 pppSigCrdP pppSigmaCode pppUsePhase",
         "pppCorrMount"},
        {"pppCorrMount", "C", ""},
        {"pppSPP", "Realtime-PPP", "pppCorrMount pppSync"},
        {"pppRefCrdX", "1", ""},
        {"pppRefCrdY", "1", ""},
        {"pppRefCrdZ", "1", "pppAverage pppQuickStart"},
        {"pppQuickStart", "120", "pppAudioResponse pppMaxSolGap"},
        {"pppAntex", "f", "pppAntenna"},
        {"pppUsePhase", "true", "pppSigmaPhase"},
        {"pppEstTropo", "true", "pppSigTrp0 pppSigTrpP"},
        {"pppSPP", "Post-Processing", "postCorrFile postNavFile postObsFile postOutFile",
         "pppCorrMount pppMount pppSync"},
    };
    t_windowUser user;
    const auto keysThatAre = [&user](bool enabled, const QStringList& among) {
        QStringList keys;
        for (const QString& key : among) {
            const auto* field = user.window().findChild<QWidget*>(key);
            if (field && field->isEnabled() == enabled) {
                keys << key;
            }
        }
        return keys;
    };
    for (const t_step& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " = " + step.value);
        const QStringList wereEnabled = keysThatAre(true, defaultSettings().keys());
        const QStringList wereGreyed = keysThatAre(false, defaultSettings().keys());
        QWidget& field = user.field(step.key);
        field.metaObject()->userProperty().write(&field, step.value);
        EXPECT_EQ(keysThatAre(true, wereGreyed).join(' '), step.enabled);
        EXPECT_EQ(keysThatAre(false, wereEnabled).join(' '), step.greyed);
    }
}

TEST_F(WindowTest, SavesStreamsWithoutHarmingTheirUrls) {
    // In the table's order; an entry is saved unchanged unless a second text is given.
    const std::pair<const char*, const char*> cases[] = {
        {"//[::1]:2101/M RTCM_3 0 0 no 1", nullptr},
        {"https://me%40x.org:a%20b%40%3A%2F%23%3F%2541@a:443/M RTCM_3 1 2 no 2s",
         "//me%40x.org:a%20b%40%3A%2F%23%3F%2541@a:443/M RTCM_3 1 2 no 2s"},
        {"//b/NO%20PORT RTCM_3 1 2 no", "//b/NO%20PORT RTCM_3 1 2 no 2"},
        {"//@c:80/M%401 RTCM_3 1 2 no 1 extra", "//c:80/M%401 RTCM_3 1 2 no 1"},
        {"//dev-ttyUSB0-8-NONE-1-OFF-9600/M RTCM_3 1 2 no S", nullptr},
        {"//user:not/valid@e:80/M RTCM_3 1 2 no 1", nullptr},
        {"//u:2101/x@f:80/M RTCM_3 1 2 no 1", nullptr},
    };
    QStringList loaded = {"//too:1/SHORT RTCM_3 1 2"};
    QStringList expected;
    for (const auto& [entry, saved] : cases) {
        loaded.prepend(entry);
        expected << (saved ? saved : entry);
    }
    set("mountPoints", loaded);
    t_windowUser user;
    save(user);
    EXPECT_EQ(stored("mountPoints").join('\n'), expected.join('\n'));
    // No part of a password shows.
    const auto& table = user.field<QTableWidget>("mountPoints");
    EXPECT_EQ(table.item(5, 1)->text(), "e:80/M");
    EXPECT_EQ(table.item(6, 1)->text(), "f:80/M");
}

TEST_F(WindowTest, EditsAndDeletesStreams) {
    set("mountPoints", QStringList{"//h:1/A RTCM_3 1 2 no 1", "//h:1/B RTCM_3 1 2 yes 1",
                                   "//h:1/C RTCM_3 1 2 no 1"});
    t_windowUser user;
    auto& table = user.field<QTableWidget>("mountPoints");
    EXPECT_FALSE(user.action("Delete Stream").isEnabled());
    EXPECT_FALSE(user.typeIntoCell(table, 0, 3, "5")); // only a virtual station can move
    EXPECT_TRUE(user.typeIntoCell(table, 1, 3, "50. 5"));
    save(user);

    user.clickCell(table, 0, 1);
    user.clickCell(table, 2, 1, Qt::ControlModifier);
    user.click("Delete Stream");
    save(user);
    EXPECT_THAT(stored("mountPoints"), ElementsAre("//h:1/B RTCM_3 50.5 2 yes 1"));
    EXPECT_FALSE(user.action("Delete Stream").isEnabled());
    EXPECT_TRUE(user.action("Start").isEnabled());

    user.clickCell(table, 0, 1);
    user.click("Delete Stream");
    EXPECT_FALSE(user.action("Start").isEnabled());
}

TEST_F(WindowTest, KeepsTheValuesOfTableRowsInTheirPlaces) {
    set("combineStreams", QStringList{"TOO SHORT"});
    set("uploadMountpointsOut", QStringList{"too,short,,,,0", "h,80,M,pw,unknown,2,a.sp3"});
    t_windowUser user;
    auto& combination = user.field<QTableWidget>("combineStreams");
    auto& uploads = user.field<QTableWidget>("uploadMountpointsOut");
    EXPECT_FALSE(user.field("cmbMethod").isEnabled());

    user.click(*combination.parentWidget(), "Add Row");
    user.typeIntoCell(combination, 0, 0, "CLK 1");
    user.typeIntoCell(combination, 0, 2, "0.5");
    EXPECT_TRUE(user.field("cmbMethod").isEnabled());
    user.type(*uploads.cellWidget(0, 3), "p,w d");
    user.typeIntoCell(uploads, 0, 8, "1,2");
    save(user);
    EXPECT_THAT(stored("combineStreams"), ElementsAre("CLK1  0.5 "));
    EXPECT_THAT(stored("uploadMountpointsOut"),
                ElementsAre("h,80,M,pw d,,2,a.sp3,,12,,,0 byte(s),"));

    user.clickCell(combination, 0, 1);
    user.click("Delete");
    EXPECT_FALSE(user.field("cmbMethod").isEnabled());
}

TEST_F(WindowTest, CountsAnUploadsBytesInItsRowWhenAnotherIsDeleted) {
    set("uploadMountpointsOut", QStringList{"a,,,,,0,", "b,,,,,0,"});
    t_windowUser user;
    auto& uploads = user.field<QTableWidget>("uploadMountpointsOut");
    user.clickCell(uploads, 0, 0);
    user.click("Del Row");
    for (const int upload : {-1, 0, 1, 2}) {
        emit app().newUploadBytes(upload, 100 + upload);
    }
    EXPECT_EQ(uploads.item(0, 11)->text(), "101 byte(s)");
}

TEST_F(WindowTest, LogShowsTheNewestMessagesAsPlainText) {
    t_windowUser user;
    app().slotMessage("<b>caster</b> \xe4", true);
    app().slotMessage("for the file only", false);
    EXPECT_EQ(user.log().mid(19), QString::fromLatin1("<b>caster</b> \xe4"));

    app().messageGuard().setLetThrough(1000); // for as many messages as the tab cannot hold
    for (int i = 0; i < 500; ++i) {
        app().slotMessage("message " + QByteArray::number(i), true);
    }
    EXPECT_EQ(user.log().size(), 10000);
    EXPECT_TRUE(user.log().endsWith("message 499"));
}

TEST_F(WindowTest, AsksBeforeClosing) {
    t_windowUser user;
    user.type(user.field("proxyHost"), "typed");
    const auto closes = [&user](const char* answer) {
        user.window().show();
        user.expectQuestion("Save Options?", answer);
        return user.window().close();
    };
    EXPECT_FALSE(closes("Cancel"));
    EXPECT_TRUE(closes("No"));
    EXPECT_EQ(dir.read("rux.conf"), "");
    EXPECT_TRUE(closes("Yes"));
    EXPECT_THAT(dir.read("rux.conf"), testing::HasSubstr("proxyHost=typed"));

    app().setConfFileName(dir.path("rux.conf/is no folder"));
    EXPECT_FALSE(closes("Yes"));
    EXPECT_TRUE(user.log().contains("is no folder"));
}

TEST_F(WindowTest, GrowsWithTheChosenFont) {
    t_windowUser user;
    QFont font = user.window().font();
    font.setPointSize(20);
    user.expectDialog([&font](QWidget& dialog) {
        dynamic_cast<QFontDialog&>(dialog).setCurrentFont(font);
        t_windowUser::click(dialog, "OK");
    });
    user.action("Select Font").trigger();
    EXPECT_TRUE(ruxSettings().text("font").contains(",20,"));
    EXPECT_EQ(user.window().height(), 80 * user.window().fontMetrics().horizontalAdvance('w'));
    EXPECT_GE(user.window().width(), user.field("startTab").minimumSizeHint().width());
}

} // namespace
