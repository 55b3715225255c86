// The window at rest: its fields, tables and log.

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "app/settingsstore.h"
#include "gui/entrytable.h"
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
    if (settingKind(key) == e_settingKind::port) {
        return "2101";
    }
    if (settingKind(key) == e_settingKind::realNumber) {
        return "12.25";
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
            for (const QString text :
                 {"0", "1", "2101", "65535", "65536", "-1", "0.5", "4180000,000", "1,000"}) {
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
    QCoreApplication::processEvents();
    for (const auto& [key, loaded, saved] : cases) {
        EXPECT_EQ(ruxSettings().text(key), saved) << key;
        // Said once where the field shows another value than the stored one.
        const std::string said = std::string(key) + ": the window shows \"" + saved +
                                 "\" in place of \"" + loaded + "\", which its field cannot hold";
        EXPECT_EQ(countOf(messages(), said), *loaded && loaded != std::string(saved) ? 1 : 0)
            << said;
    }
}

TEST_F(WindowTest, ShowsWhatTheFileGaveThatNoFieldCanHoldAsTheNearestAndSavesThat) {
    dir.write("rux.conf", "waitTime=45\nrnxIntr=banana\noutPort=70000\nlogFile=\n");
    const t_fileCheck check = app().settingsStore().load();
    ASSERT_EQ(check.badValues.size(), 3U);
    t_windowUser user;
    QCoreApplication::processEvents();
    EXPECT_EQ(user.field<QSpinBox>("waitTime").value(), 30);
    EXPECT_EQ(user.field<QLineEdit>("outPort").text(), "70000");
    EXPECT_THAT(user.log().toStdString(),
                testing::HasSubstr("waitTime: the window shows \"30\" in place of \"45\", which "
                                   "its field cannot hold"));
    EXPECT_THAT(user.log().toStdString(),
                testing::HasSubstr("rnxIntr: the window shows \"1 min\" in place of \"banana\""));
    save(user);
    EXPECT_THAT(user.log().toStdString(),
                testing::HasSubstr("outPort: \"70000\" is not a whole number from 1 to 65535; the "
                                   "field's value is not saved"));
    // What the window saved, the run takes whole.
    const t_fileCheck saved = app().settingsStore().load();
    EXPECT_THAT(saved.badValues, testing::IsEmpty());
    EXPECT_EQ(ruxSettings().text("waitTime"), "30");
    EXPECT_EQ(ruxSettings().text("rnxIntr"), "1 min");
    EXPECT_FALSE(ruxSettings().value("outPort").isValid());
}

TEST_F(WindowTest, SavesNoTypedValueThatTheRunWouldRefuse) {
    set("outPort", "2101");
    set("pppSPP", "Realtime-SPP");
    set("pppMount", "M");
    set("pppRefCrdX", "4180000.5");
    t_windowUser user;
    const std::pair<const char*, const char*> typed[] = {{"outPort", "0"}, {"pppRefCrdX", "4e"}};
    for (const auto& [key, text] : typed) {
        t_windowUser::type(user.field(key), text);
    }
    save(user);
    EXPECT_EQ(ruxSettings().text("outPort"), "2101");
    EXPECT_EQ(ruxSettings().text("pppRefCrdX"), "4180000.5");
    EXPECT_EQ(countOf(messages(), "outPort: \"0\" is not a whole number from 1 to 65535; the "
                                  "field's value is not saved"),
              1)
        << messages();
    EXPECT_EQ(countOf(messages(), "pppRefCrdX: \"4e\" is not a number"), 1) << messages();
    t_windowUser::type(user.field("pppRefCrdX"), "-1e-3");
    save(user);
    EXPECT_EQ(ruxSettings().text("pppRefCrdX"), "-1e-3");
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
    // In the table's order, which sorts them; an entry is saved unchanged unless a second text is
    // given, and in the order of the file.
    const std::pair<const char*, const char*> cases[] = {
        {"//[::1]:2101/M RTCM_3 0 0 no 1", nullptr},
        {"https://me%40x.org:a%20b%40%3A%2F%23%3F%2541@a:443/M RTCM_3 1 2 no 2s",
         "//me%40x.org:a%20b%40%3A%2F%23%3F%2541@a:443/M RTCM_3 1 2 no 2s"},
        {"//b/NO%20PORT RTCM_3 1 2 no", "//b/NO%20PORT RTCM_3 1 2 no 2"},
        {"//@c:80/M%401 RTCM_3 1 2 no 1", "//c:80/M%401 RTCM_3 1 2 no 1"},
        {"//dev-ttyUSB0-8-NONE-1-OFF-9600/M RTCM_3 1 2 no S", nullptr},
        {"//user:not/valid@e:80/M RTCM_3 1 2 no 1", nullptr},
        {"//u:2101/x@f:80/M RTCM_3 1 2 no 1", nullptr},
    };
    QStringList loaded;
    QStringList expected;
    for (const auto& [entry, saved] : cases) {
        loaded.prepend(entry);
        expected.prepend(saved ? saved : entry);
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

/// The text of every cell, as far as the table shows it.
QString cellTexts(const QTableWidget& table) {
    QString texts;
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            texts += table.model()->index(row, column).data().toString() + '|';
            if (const auto* field = qobject_cast<const QLineEdit*>(table.cellWidget(row, column));
                field && field->echoMode() == QLineEdit::Normal) {
                texts += field->text() + '|';
            }
        }
    }
    return texts;
}

TEST_F(WindowTest, KeepsStreamsThatItCannotTakeApartAndShowsNoAccount) {
    // Every account holds "pw"; a blank or a lost comma shifts its parts into other fields.
    const QStringList loaded = {
        "//u:pw@h:2101/OK RTCM_3 0 0 no 1",
        "//alice:open pw@host:2101/BLANK RTCM_3 0 0 no 1",
        "//u:pw@host:2101/AAA RTCM_3 0 0 no 1 //u:pw@host:2101/BBB RTCM_3 0 0 no 1",
        "//u:open pw@host/M RTCM_3 0 0 no",
        "//u/open pw@host:2101/M 0 0 no 1",
        "//u:pw@h:2101/SHORT RTCM_3 0",
    };
    set("mountPoints", loaded);
    t_windowUser user;
    auto& table = user.field<t_entryTable>("mountPoints");
    for (const char* part : {"alice", "open", "pw"}) {
        EXPECT_FALSE(cellTexts(table).contains(part)) << part;
    }
    int refused = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        refused += table.item(row, 1)->toolTip().isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_FALSE(user.typeIntoCell(table, 0, 2, "RTCM_2"));
    save(user);
    EXPECT_THAT(stored("mountPoints"), testing::UnorderedElementsAreArray(loaded));

    // Said once, by place, though the list is shown again.
    table.setEntries(stored("mountPoints"));
    const QString log = user.log();
    for (const char* reason : {"mountPoints entry 2: 7 fields instead of 6",
                               "mountPoints entry 3: 12 fields instead of 6",
                               "mountPoints entry 4: a field after the URL holds an \"@\", as "
                               "where a blank splits a password",
                               "mountPoints entry 5: a field after the URL holds an \"@\", as "
                               "where a blank splits a password",
                               "mountPoints entry 6: 3 fields instead of 6"}) {
        EXPECT_EQ(log.count(QString("ruxWindow: ") + reason + ", kept unchanged"), 1) << reason;
    }
}

TEST_F(WindowTest, NamesEveryStreamThatItCannotTakeApartHoweverManyLikeItThereAre) {
    QStringList loaded;
    for (int i = 0; i < 6; ++i) {
        loaded << QString("//u:pw@h:2101/SHORT%1 RTCM_3 0").arg(i);
    }
    set("mountPoints", loaded);
    t_windowUser user;
    const QString log = user.log();
    for (int place = 1; place <= loaded.size(); ++place) {
        EXPECT_EQ(log.count(QString("ruxWindow: mountPoints entry %1: 3 fields instead of 6, kept "
                                    "unchanged")
                                .arg(place)),
                  1)
            << log.toStdString();
    }
}

TEST_F(WindowTest, KeepsUploadAndCombinationRowsThatItCannotTakeApart) {
    const QStringList combination = {"TOO SHORT", "CLK1 AC1 1.0 CLK2 AC2 1.0", "CLK3 AC3 1.0 "};
    set("combineStreams", combination);
    set("uploadMountpointsOut", QStringList{"h,2101,M,pw", "h,80,M,pw,,0,a.sp3"});
    t_windowUser user;
    auto& uploads = user.field<QTableWidget>("uploadMountpointsOut");
    EXPECT_FALSE(cellTexts(uploads).contains("pw"));
    EXPECT_EQ(uploads.cellWidget(0, 3), nullptr);
    // Numbered as the run numbers its uploads: by place.
    emit app().newUploadBytes(1, 100);
    EXPECT_EQ(uploads.item(1, 11)->text(), "100 byte(s)");
    save(user);
    EXPECT_THAT(stored("combineStreams"), testing::ElementsAreArray(combination));
    EXPECT_THAT(stored("uploadMountpointsOut"),
                ElementsAre("h,2101,M,pw", "h,80,M,pw,,0,a.sp3,,,,,100 byte(s),"));
    const QString log = user.log();
    for (const char* reason : {"combineStreams row 1: 2 fields instead of 3",
                               "combineStreams row 2: 6 fields instead of 3",
                               "uploadMountpointsOut row 1: 4 fields instead of 11"}) {
        EXPECT_TRUE(log.contains(QString("ruxWindow: ") + reason + ", kept unchanged")) << reason;
    }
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
    set("uploadMountpointsOut", QStringList{"h,80,M,pw,,2,a.sp3"});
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

TEST_F(WindowTest, SaysThatAFieldCannotShowAFreeTextWithoutQuotingIt) {
    // Longer than a line edit holds.
    const QString password = "pw" + QString(40000, 'x');
    set("uploadEphPassword", password);
    t_windowUser user;
    QCoreApplication::processEvents();
    EXPECT_EQ(countOf(messages(), "uploadEphPassword: the window cannot show the value of the "
                                  "file, which its field cannot hold"),
              1);
    EXPECT_EQ(countOf(messages(), "pwxxx"), 0);
}
