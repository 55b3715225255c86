/*
 * Fills in the settings dialogs by label, presses their buttons and checks the emitted entries or
 * the stored settings. entriesFor serves the three port dialogs, which share four fields and
 * report through a signal; the transformation and edit options dialogs are checked through
 * ruxSettings instead. Where a message box is expected, a t_boxAnswerer must exist before the
 * button is pressed, or the modal box would block the test.
 */
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "gui/ruxcustomtrafo.h"
#include "gui/ruxipport.h"
#include "gui/ruxserialport.h"
#include "gui/ruxudpport.h"
#include "reqc/reqcdlg.h"
#include "tests/gui/dialogtools.h"
#include "tests/support/apptest.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

#include <ctime>
#include <variant>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Forms = AppTest;

/// Fills in a stream and the given fields, and presses OK.
template <typename Dialog>
QStringList entriesFor(const std::map<QString, QString>& fields) {
    Dialog dialog(nullptr);
    fillIn(dialog, "Mountpoint", "ABC0");
    fillIn(dialog, "Format", "RTCM_3");
    fillIn(dialog, "Latitude", "50.1");
    fillIn(dialog, "Longitude", "8.7");
    // Coming after the common values, these can replace them, as the UDP case does with its
    // mountpoint.
    for (const auto& [label, text] : fields) {
        fillIn(dialog, label, text);
    }
    // An incomplete form emits an empty list, and this placeholder tells that from no signal at
    // all.
    QStringList entries{"nothing was emitted"};
    QObject::connect(&dialog, &Dialog::newMountPoints,
                     [&](const QStringList& list) { entries = list; });
    buttonOf(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    return entries;
}

} // namespace

TEST_F(Forms, PortDialogsGiveTheirEntries) {
    // Host loses its surrounding blanks. Below, the UDP entry gets the local address, and the
    // serial device's slashes become a hyphen, since a slash separates the mountpoint.
    EXPECT_THAT(entriesFor<ruxIpPort>({{"Host", " 10.0.0.5 "}, {"Port", "3000"}}),
                ElementsAre("//10.0.0.5:3000/ABC0 RTCM_3 50.1 8.7 no N"));
    EXPECT_THAT(entriesFor<ruxUdpPort>({{"UDP Port", "3000"}, {"Mountpoint", "A%2B"}}),
                ElementsAre("//127.0.0.1:3000/A%2B RTCM_3 50.1 8.7 no UN"));
    EXPECT_THAT(entriesFor<ruxSerialPort>({{"Port name", "/dev/ttyS0"}, {"Parity", "ODD"}}),
                ElementsAre("//dev-ttyS0-8-ODD-1-OFF-19200/ABC0 RTCM_3 50.1 8.7 no S"));
}

TEST_F(Forms, AFieldThatIsNotOneTokenIsIncomplete) {
    for (const char* format : {"", "  ", "RTCM 3", "RTCM\t3"}) {
        const t_boxAnswerer boxes;
        EXPECT_THAT(entriesFor<ruxUdpPort>({{"UDP Port", "1"}, {"Format", format}}), IsEmpty());
        EXPECT_THAT(boxes.texts(), ElementsAre("Incomplete settings"));
    }
}

TEST_F(Forms, TheTransformationIsStoredWholeOrNotAtAll) {
    const t_boxAnswerer boxes;
    ruxCustomTrafo dialog(nullptr);
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
        field->setText("0");
    }
    fillIn(dialog, "oYr [as/y]", "0.5");
    // One empty field must keep the others from being stored too, here the 0.5. The dialog stays
    // usable, and the second press, with t0 filled in, stores them.
    fillIn(dialog, "t0 [y]", "");
    buttonOf(dialog, "OK")->click();
    EXPECT_EQ(ruxSettings().text("trafo_oyr"), "");

    fillIn(dialog, "t0 [y]", "2000.0");
    buttonOf(dialog, "OK")->click();
    EXPECT_EQ(ruxSettings().text("trafo_oyr"), "0.5");
    EXPECT_EQ(textBeside(ruxCustomTrafo(nullptr), "t0 [y]"), "2000.0");
    EXPECT_THAT(boxes.texts(), ElementsAre("Incomplete settings"));
}

TEST_F(Forms, EditOptionsAreStoredInTheirForms) {
    // Berlin's clocks skip this half hour; GPS time does not.
    qputenv("TZ", "Europe/Berlin");
    // Setting the variable alone need not reach the C library's zone data; this call makes it read
    // TZ again.
    tzset();
    set("reqcStartDateTime", "2024-03-31T02:30:00");
    set("reqcRnxVersion", "3.01");
    set("reqcSampling", "90");
    set("reqcNewAntennaName", "NEW ANT");
    reqcDlg dialog(nullptr);
    fillIn(dialog, "Receiver Name", "OLD.*");
    buttonOf(dialog, "OK / Save")->click();

    // What the dialog offers decides what is stored: 3.01 comes back as 2 and 90 as 60, while the
    // start time and the antenna name return unchanged.
    const std::map<QString, QString> expected = {
        {"reqcStartDateTime", "2024-03-31T02:30:00"},
        {"reqcEndDateTime", "2099-01-01T00:00:00"},
        {"reqcRnxVersion", "2"},
        {"reqcSampling", "60"},
        {"reqcNewAntennaName", "NEW ANT"},
        {"reqcOldReceiverName", "OLD.*"},
    };
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(ruxSettings().text(key), text);
    }
}

TEST_F(Forms, TheEditOptionsOfferOnlyTimesThatTheSettingsTake) {
    reqcDlg dialog(nullptr);
    const auto fields = dialog.findChildren<QDateTimeEdit*>();
    ASSERT_EQ(fields.size(), 2);
    for (QDateTimeEdit* field : fields) {
        field->setDateTime(QDateTime(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC));
    }
    buttonOf(dialog, "OK / Save")->click();
    for (const char* key : {"reqcStartDateTime", "reqcEndDateTime"}) {
        // The year 1800 is before the fields' range, so both fall back to their earliest time.
        // valueFromText must accept that very text, or the dialog could save what the settings
        // refuse.
        EXPECT_EQ(ruxSettings().text(key), "1858-11-18T00:00:00");
        EXPECT_TRUE(std::holds_alternative<QVariant>(valueFromText(key, ruxSettings().text(key))));
    }
}

TEST_F(Forms, CancellingTheEditOptionsAsksWhetherToSave) {
    // Cancel keeps the dialog open, No closes it without storing, and Yes stores. Yes has to come
    // last: its stored value would still be there in a later round, which expects an empty one.
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
        const t_boxAnswerer boxes(answer);
        reqcDlg dialog(nullptr);
        dialog.show();
        fillIn(dialog, "Run By", "me");
        buttonOf(dialog, "Cancel")->click();
        EXPECT_THAT(boxes.texts(), ElementsAre("Save Options?"));
        EXPECT_EQ(dialog.isVisible(), answer == QMessageBox::Cancel);
        EXPECT_EQ(ruxSettings().text("reqcRunBy"), answer == QMessageBox::Yes ? "me" : "");
    }
}
