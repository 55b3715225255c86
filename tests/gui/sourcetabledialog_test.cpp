#include "app/ruxsettings.h"
#include "gui/ruxcastertabledlg.h"
#include "gui/ruxtabledlg.h"
#include "retrieval/mountpoint.h"
#include "tests/gui/dialogtools.h"
#include "tests/support/apptest.h"
#include "tests/support/scriptedcaster.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

std::string streamRecord(const std::string& mountpoint, const std::string& format,
                         const std::string& latLonNmea) {
    return "STR;" + mountpoint + ";Place;" + format + ";1004(1);2;GPS;NET;DEU;" + latLonNmea +
           ";0;receiver;none;B;N;2400;misc\r\n";
}

t_scriptedCaster::t_script sourceTable(const std::string& records) {
    return t_scriptedCaster::answerAndClose("SOURCETABLE 200 OK\r\n\r\n" + records +
                                            "ENDSOURCETABLE\r\n");
}

class SourceTableDialog : public AppTest {
protected:
    void getTable(const ruxTableDlg& dialog) const {
        fillIn(dialog, "Caster host", "127.0.0.1");
        fillIn(dialog, "Caster port", QString::number(caster.port()));
        buttonOf(dialog, "Get table")->click();
    }

    static QStringList selectAll(const ruxTableDlg& dialog) {
        QStringList entries;
        QObject::connect(&dialog, &ruxTableDlg::newMountPoints,
                         [&](const QStringList& list) { entries = list; });
        dialog.findChild<QTableWidget*>()->selectAll();
        buttonOf(dialog, "Select")->click();
        return entries;
    }

    t_scriptedCaster caster;
    const QString address = "127.0.0.1:" + QString::number(caster.port());
};

} // namespace

TEST_F(SourceTableDialog, GivesEntriesAndRemembersTheAccount) {
    const QString password = "a b@:/#%41";
    set("casterUrlList", QStringList{"http://old@127.0.0.1:1", "http://other:2101"});
    caster.setScript(sourceTable(streamRecord("M2", "RTCM 3.1", "50.09;8.66;1") +
                                 "STR;SHORT;Place;RTCM 3;;2;GPS;NET;DEU;1;2;0\r\n" +
                                 streamRecord("M1", "RTCM 2", "-33.9;18.4;0")));
    const QString account = "me%40example.org:a%20b%40%3A%2F%23%2541@";
    {
        const ruxTableDlg dialog(nullptr);
        fillIn(dialog, "User", "me@example.org");
        fillIn(dialog, "Password", password);
        getTable(dialog);
        fillIn(dialog, "NTRIP Version", "2s");
        const QStringList entries = selectAll(dialog);
        ASSERT_THAT(entries,
                    ElementsAre("https://" + account + address + "/M1 RTCM_2 -33.9 18.4 no 2s",
                                "https://" + account + address + "/M2 RTCM_3.1 50.09 8.66 yes 2s"));
        EXPECT_EQ(t_mountPoint::fromEntry(entries[0]).value_or(t_mountPoint()).url.password(),
                  password);
    }
    EXPECT_THAT(caster.received(), testing::Not(HasSubstr("Authorization")));
    EXPECT_THAT(ruxSettings().list("casterUrlList"),
                ElementsAre("https://" + account + address, "http://other:2101"));

    const ruxTableDlg next(nullptr);
    EXPECT_EQ(textBeside(next, "User"), "me@example.org");
    EXPECT_EQ(textBeside(next, "Password"), password);
    EXPECT_EQ(textBeside(next, "NTRIP Version"), "2s");
}

TEST_F(SourceTableDialog, HostileRecordsCannotShiftTokensOrClimb) {
    set("casterUrlList", QStringList());
    caster.setScript(sourceTable(streamRecord("A x?#", " RTCM\t3 ", "1 2 no 1;nan;0") +
                                 streamRecord("B ", "", " 5.5 ;;0") +
                                 streamRecord("C/../<b>x", "RTCM 3", "1;2;0")));
    const t_boxAnswerer boxes;
    const ruxTableDlg dialog(nullptr);
    getTable(dialog);
    EXPECT_THAT(selectAll(dialog), ElementsAre("http://" + address + "/A%20x%3F%23 RTCM_3 0 0 no 1",
                                               "http://" + address + "/B unknown 5.5 0 no 1"));
    EXPECT_THAT(boxes.texts(), ElementsAre("Invalid mountpoint skipped: \"C/../<b>x\""));
}

TEST_F(SourceTableDialog, AFailedDownloadIsShownButOneEndedByClosingIsNot) {
    const t_boxAnswerer boxes;
    ruxTableDlg dialog(nullptr);
    dialog.show();
    caster.setScript(t_scriptedCaster::answerAndClose("HTTP/1.0 404 Not Found\r\n\r\n"));
    getTable(dialog);
    EXPECT_TRUE(buttonOf(dialog, "Get table")->isEnabled());

    caster.setScript(t_scriptedCaster::answer(""));
    QTimer::singleShot(0, buttonOf(dialog, "Close"), &QPushButton::click);
    getTable(dialog);
    EXPECT_THAT(boxes.texts(), ElementsAre("Cannot retrieve table of data"));
}

TEST_F(SourceTableDialog, TheTopmostPickedBroadcasterComesFirst) {
    // As a proxy, the caster answers for the public list.
    set("proxyHost", "127.0.0.1");
    set("proxyPort", caster.port());
    set("casterUrlList", QStringList{"http://user:secret@a.example:1"});
    caster.setScript(sourceTable("CAS;b.example;80;B;Operator;0;DEU;50;8;link\r\n"
                                 "CAS;short.example;80;B;Operator;0;DEU;50;8\r\n"
                                 "CAS;a.example;2101;A;Operator;1;DEU;50;8;link\r\n"));
    const ruxTableDlg dialog(nullptr);
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [] {
        if (auto* list = qobject_cast<ruxCasterTableDlg*>(QApplication::activeModalWidget())) {
            list->findChild<QTableWidget*>()->selectAll();
            buttonOf(*list, "OK")->click();
        }
    });
    picker.start(1);
    buttonOf(dialog, "Show")->click();

    EXPECT_THAT(caster.received(), HasSubstr("rtcm-ntrip.org:2101"));
    EXPECT_THAT(ruxSettings().list("casterUrlList"),
                ElementsAre("http://a.example:2101", "http://b.example:80"));
    EXPECT_EQ(textBeside(dialog, "Caster host"), "a.example");
    EXPECT_EQ(textBeside(dialog, "Password"), "");
    EXPECT_TRUE(buttonOf(dialog, "Get table")->isEnabled());
}
