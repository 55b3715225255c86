/*
 * Shows the stored editing options in a form and hands them back to the settings when the user
 * agrees. The constructor makes the version, sampling and time fields first, since makeGrid()
 * places them. The text fields are made while the grid is filled and enter themselves in
 * _textFields, which saveOptions() walks later. OK saves at once, whereas Cancel and closing the
 * window lead to closeEvent(), which asks first.
 */
#include "reqc/reqcdlg.h"

#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "app/settingsdefaults.h"
#include "gui/settingsbinding.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The quoted T is literal text, so a time is written as 2024-03-01T00:00:00, the form that the
// constructor's fallback times have too.
constexpr QStringView kStoredTimePattern = u"yyyy-MM-dd'T'hh:mm:ss";

/// It shows GPS time, which no time zone may touch, and offers the times that the settings take.
QDateTimeEdit* makeTimeField(QWidget* parent, const QString& stored, const QString& whenEmpty) {
    auto* field = new QDateTimeEdit(parent);
    field->setTimeSpec(Qt::UTC);
    field->setDisplayFormat("yyyy-MM-dd hh:mm:ss");
    const auto [first, last] = settingTimeRange();
    field->setDateTimeRange(toDateTime(first), toDateTime(last));
    // When the stored text gives no valid time, the field shows whenEmpty, and a later save hands
    // on the time shown rather than an empty text. The range is set before the value because Qt
    // holds a value to the range in force.
    const ruxTime time(stored.toStdString());
    field->setDateTime(toDateTime(time.valid() ? time : ruxTime(whenEmpty.toStdString())));
    return field;
}

QString storedText(const QDateTimeEdit* field) {
    return QString::fromStdString(dateTimeText(field->dateTime(), kStoredTimePattern));
}

} // namespace

reqcDlg::reqcDlg(QWidget* parent) : t_dialog(parent, "RINEX Editing Options") {
    const ruxSettings settings;
    _version = makeComboBox(settingChoices("reqcRnxVersion"), settings.text("reqcRnxVersion"));
    _sampling = new QSpinBox(this);
    const auto [minimum, maximum] = settingRange("reqcSampling").value();
    // The range has to come before the value: a new QSpinBox ends at 99 and would cut a stored 300
    // down to that.
    _sampling->setRange(minimum, maximum);
    _sampling->setSingleStep(5);
    _sampling->setSuffix(" sec");
    _sampling->setValue(settings.integer("reqcSampling"));
    limitWidth(_version, 7);
    limitWidth(_sampling, 7);
    _start = makeTimeField(this, settings.text("reqcStartDateTime"), "1967-11-02T00:00:00");
    _end = makeTimeField(this, settings.text("reqcEndDateTime"), "2099-01-01T00:00:00");

    QLayout* grid = makeGrid();
    QPushButton* ok = makeButton("OK / Save", [this] { slotOK(); });
    ok->setDefault(true);
    // close() sends a close event and so leads to the question in closeEvent(). slotOK() ends with
    // done(), which does not ask.
    arrange(grid, {makeHelpButton(), kStretch, ok, makeButton("Cancel", [this] { close(); })});
}

QLineEdit* reqcDlg::makeTextField(const QString& key, const QString& help) {
    auto* field = new QLineEdit(ruxSettings().text(key), this);
    field->setWhatsThis("<p>" + help + "</p>");
    // saveOptions() finds the text fields only through this list, so one made in another way would
    // not be saved. The dialog owns the field; the list just points to it.
    _textFields.emplace_back(key, field);
    return field;
}

QLayout* reqcDlg::makeGrid() {
    auto* grid = new QGridLayout;
    addField(grid, 0, 1, "RNX Version", _version,
             "The RINEX version of the new file.</p><p>From version 2 to 3, the tracking mode (the "
             "third character of an observation code) is left blank when the input does not give "
             "it.</p><p>From version 3 to 2, C1P becomes P1 and C2P becomes P2. Of several "
             "observations that differ only in their tracking mode, the first is used.");
    addField(grid, 0, 3, "  Sampling", _sampling,
             "The sampling interval of the new observation file; 0 keeps every epoch.");
    addField(grid, 1, 1, "Start", _start, "The begin of the new observation file.");
    addField(grid, 1, 3, "  End", _end, "The end of the new observation file.");

    grid->addWidget(new QLabel("Run By"), 2, 0);
    grid->addWidget(makeTextField("reqcRunBy", "The RUN BY text of the new header. Leave it empty "
                                               "for your user name."),
                    2, 1);
    grid->addWidget(new QLabel("Comment(s)"), 3, 0);
    grid->addWidget(
        makeTextField("reqcComment",
                      "An optional comment for the new header, behind the PGM / RUN BY "
                      "/ DATE record. Each \\n starts a further line. Leave it empty for "
                      "no added comment."),
        3, 1, 1, 4);

    grid->addWidget(new QLabel("Old"), 4, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel("New"), 4, 3, 1, 2, Qt::AlignCenter);
    for (const QString name : {"Marker", "Antenna", "Receiver"}) {
        // The headings are in row 4, so the count is 5 for the marker and grows to 6 and 7 for the
        // next two. The keys built below, such as reqcOldMarkerName, must agree with those that
        // t_reqcEdit builds from kNames.
        const int row = grid->rowCount();
        const QString what = name.toLower() + " name";
        grid->addWidget(new QLabel(name + " Name"), row, 0);
        grid->addWidget(makeTextField("reqcOld" + name + "Name",
                                      "The " + what +
                                          " as found in the observation file, as a regular "
                                          "expression."),
                        row, 1, 1, 2);
        grid->addWidget(makeTextField("reqcNew" + name + "Name",
                                      "The " + what + " to write into the new file."),
                        row, 3, 1, 2);
    }
    return grid;
}

void reqcDlg::slotOK() {
    saveOptions();
    done(0);
}

void reqcDlg::closeEvent(QCloseEvent* event) {
    const auto answer = QMessageBox::question(
        this, "Close", "Save Options?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Ignoring the event keeps the dialog open with its entries. "No" falls through to the base
    // class and closes without saving.
    if (answer == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    if (answer == QMessageBox::Yes) {
        saveOptions();
    }
    QDialog::closeEvent(event);
}

void reqcDlg::saveOptions() {
    saveChecked("reqcRnxVersion", _version->currentText());
    saveChecked("reqcSampling", _sampling->value());
    saveChecked("reqcStartDateTime", storedText(_start));
    saveChecked("reqcEndDateTime", storedText(_end));
    // The order is that of the makeTextField() calls: run by, comment, then the old and new name
    // of marker, antenna and receiver.
    for (const auto& [key, field] : _textFields) {
        saveChecked(key, field->text());
    }
}
