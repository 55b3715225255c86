#include "gui/pages/uploadtable.h"

#include "app/ruxapp.h"
#include "gui/ruxtableitem.h"
#include "upload/uploadentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr t_entryTable::t_column kColumns[] = {
    {"Host", 13},    {" Port", 4}, {" Mount", 10},    {" Password", 7},
    {" System", 11}, {" CoM", 4},  {" SP3 File", 10}, {" RNX File", 10},
    {" PID", 3},     {" SID", 3},  {" IOD", 3},       {" bytes", 8},
};
enum e_column { kPassword = 3, kSystem = 4, kCentreOfMass = 5, kBytes = 11 };

} // namespace

t_uploadTable::t_uploadTable() : t_entryTable(kColumns, ',') {
    connect(ruxApp::instance(), &ruxApp::newUploadBytes, this, &t_uploadTable::slotNewBytes);
    setWhatsThis(
        "<p>RUX can encode the orbits and clocks of a real-time network engine (a stream of format "
        "RTNET) or of the combination as RTCM version 3 SSR corrections, and upload them to NTRIP "
        "broadcasters.</p>"
        "<p>Add a row for each upload, and double-click its cells to enter the broadcaster's host "
        "and port, the mountpoint and the password. Without a host or a port nothing is "
        "uploaded. Choose the reference system of the orbits. Tick CoM to refer them to the "
        "satellites' centre of mass instead of the antenna phase centre.</p>"
        "<p>The orbits and clocks can be saved as SP3 and clock RINEX files, in a directory that "
        "exists. ${GPSWD} in a path stands for GPS week and day. SP3 needs the ANTEX file of the "
        "PPP (2) page. With a single stream on the Combine Corrections page, these two paths are "
        "all that is needed.</p>"
        "<p>PID, SID and IOD are the provider ID, solution ID and issue of data of the SSR "
        "messages.</p>");
}

void t_uploadTable::slotAddUploadRow() {
    addUpload({});
    emit rowsChanged();
}

QString t_uploadTable::problemOf(const QString& entry) const {
    return t_uploadEntry::problemOf(entry);
}

void t_uploadTable::addEntry(const QString& entry) {
    addUpload(entry.split(separator()));
}

void t_uploadTable::addUpload(const QStringList& values) {
    // The widgets show these three; an item would show its text behind them.
    QStringList texts = values;
    for (int column = kPassword; column <= kCentreOfMass && column < texts.size(); ++column) {
        texts[column].clear();
    }
    const int row = appendRow(texts, kBytes);

    auto* password = new QLineEdit(values.value(kPassword));
    password->setFrame(false);
    password->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    password->setValidator(cellValidator());
    setCellWidget(row, kPassword, password);

    auto* system = new QComboBox;
    system->setFrame(false);
    system->addItems(t_uploadEntry::systems());
    system->setCurrentIndex(system->findText(values.value(kSystem)));
    setCellWidget(row, kSystem, system);

    auto* centreOfMass = new QCheckBox;
    centreOfMass->setChecked(values.value(kCentreOfMass).toInt() == Qt::Checked);
    setCellWidget(row, kCentreOfMass, centreOfMass);

    addCounter(row);
}

void t_uploadTable::refusedRowAdded(int row) {
    // The run numbers its uploads by their places, counting the rows that it cannot use.
    const QBrush background = item(row, kBytes)->background();
    const QString reason = item(row, kBytes)->toolTip();
    addCounter(row);
    item(row, kBytes)->setBackground(background);
    item(row, kBytes)->setToolTip(reason);
}

void t_uploadTable::addCounter(int row) {
    auto* counter = new ruxTableItem;
    setItem(row, kBytes, counter);
    setReadOnly(row, kBytes);
    _counters.emplace_back(counter);
}

QString t_uploadTable::cellValue(int row, int column) const {
    QWidget* widget = cellWidget(row, column);
    switch (column) {
    case kPassword:
        return static_cast<QLineEdit*>(widget)->text();
    case kSystem:
        return static_cast<QComboBox*>(widget)->currentText();
    case kCentreOfMass:
        return QString::number(static_cast<QCheckBox*>(widget)->checkState());
    default:
        return t_entryTable::cellValue(row, column);
    }
}

void t_uploadTable::numberUploads() {
    std::erase(_counters, nullptr);
}

void t_uploadTable::slotNewBytes(int upload, double nbyte) {
    if (const auto index = static_cast<std::size_t>(upload);
        index < _counters.size() && _counters[index]) {
        _counters[index]->slotNewBytes({}, nbyte);
    }
}
