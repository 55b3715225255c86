/*
 * Downloads the list of broadcasters while the dialog is being built, so the constructor returns
 * only after that attempt. The CAS records go into a sortable table, and accept() emits a host and
 * port for each selected row.
 */
#include "gui/ruxcastertabledlg.h"

#include "gui/recordtable.h"
#include "retrieval/sourcetable.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

constexpr char kListHost[] = "rtcm-ntrip.org";
constexpr int kNtripPort = 2101;
constexpr int kHttpsPort = 443;

// The order follows the fields of a CAS record, and accept() relies on host and port being cells 0
// and 1. The table keeps only a span of this array.
constexpr t_recordTable::t_column kColumns[] = {
    {"host", 15},   {"port", 5}, {"identifier", 15}, {"operator", 15}, {"nmea", 5},
    {"country", 7}, {"lat", 7},  {"long", 7},        {"link", 15},
};

} // namespace

ruxCasterTableDlg::ruxCasterTableDlg(const QString& ntripVersion, const t_stopSignal& stop,
                                     QWidget* parent)
    : t_dialog(parent, "Select Broadcaster"), _table(new t_recordTable(this, "CAS", kColumns)) {
    const int port = ntripVersion == "2s" ? kHttpsPort : kNtripPort;
    // A failed download becomes an empty list, for which setRecords() returns early: the dialog
    // then opens with an empty table.
    _table->setRecords(
        downloadSourceTable(ntripVersion, kListHost, port, stop).value_or(QStringList()));
    _table->setWhatsThis(QString("<p>Select a broadcaster and press OK.</p><p>The list of known "
                                 "broadcasters is kept at http://%1.</p>")
                             .arg(kListHost));

    auto* content = new QVBoxLayout;
    content->addWidget(new QLabel(QString("  List of NTRIP Broadcasters from ") + kListHost));
    content->addWidget(_table);
    arrangeForm(content);
    setMinimumSize(600, 400);
    resize(letterWidths(this, 68), letterWidths(this, 50));
}

void ruxCasterTableDlg::accept() {
    std::vector<QStringList> casters = _table->selectedRecords();
    std::ranges::reverse(casters);
    for (const QStringList& cells : casters) {
        emit newCaster(cells[0], cells[1]);
    }
    QDialog::accept();
}
