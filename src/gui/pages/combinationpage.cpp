/*
 * Lets the user edit the list of correction streams to combine and the options for combining them.
 * A table beside the options holds one stream per row; it splits a stored entry into cells and
 * leaves the check of an entry to t_cmbEntry. The page binds the table to a settings key, connects
 * two buttons to it, and makes the options depend on that same key.
 */
#include "gui/pages/combinationpage.h"

#include "gui/dialog.h"
#include "gui/entrytable.h"
#include "upload/cmbentry.h"

#include <QPushButton>

namespace {

// The order is that of the parts in a stored entry, because addEntry fills the cells from left to
// right. The widths add up to 12 + 8 + 8 = 28, against the 34 letter widths that the page gives
// the whole table.
constexpr t_entryTable::t_column kColumns[] = {{"Mountpoint", 12}, {" AC Name", 8}, {" Weight", 8}};

class t_combinationTable : public t_entryTable {
public:
    t_combinationTable() : t_entryTable(kColumns, ' ') {
        setWhatsThis("<p>RUX can combine several streams of orbit and clock corrections into one. "
                     "Add a row for each, and double-click its cells to enter the mountpoint of a "
                     "correction stream listed under Streams, an abbreviation of the analysis "
                     "centre (AC), and the stream's weight.</p>"
                     "<p>Set a suitable 'Wait for full corr epoch' on the Broadcast Corrections "
                     "page: 15 sec if clock corrections come every 10 sec. For GLONASS, tick 'Use "
                     "GLONASS' on the PPP (2) page. A stream with broadcast ephemerides in RTCM "
                     "version 3 must be retrieved as well.</p>"
                     "<p>The orbits are copied from one of the streams; when that fails, another "
                     "takes over. With a single stream, its corrections are merged with the "
                     "broadcast ephemerides, and can be saved as SP3 and clock RINEX files.</p>");
    }

    // Starts the user off with a row of empty cells and emits rowsChanged itself, which addEntry
    // does not do.
    void slotAddCmbRow() {
        appendRow({}, columnCount());
        emit rowsChanged();
    }

private:
    QString problemOf(const QString& entry) const override { return t_cmbEntry::problemOf(entry); }
    QString entryWord() const override { return "row"; }

    void addEntry(const QString& entry) override {
        // split() keeps empty parts, so an empty cell holds its place: with a blank as separator,
        // "MNT  1.0" with two blanks gives "MNT", "" and "1.0", and the weight stays in the third
        // column.
        appendRow(entry.split(separator()), columnCount());
    }
};

} // namespace

t_combinationPage::t_combinationPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Combine Corrections", "Combine Broadcast Correction streams.") {
    auto* table = new t_combinationTable;
    // The same key is the condition in enableWhenSet below, so the two have to change together.
    binding.bind("combineStreams", table);
    table->setFixedWidth(letterWidths(this, 34));
    addSidePanel(table);

    addRow();
    connect(addButton("Add Row", "Adds a row to the table of streams to combine."),
            &QPushButton::clicked, table, &t_combinationTable::slotAddCmbRow);
    connect(
        addButton("Delete", "Deletes the highlighted rows from the table of streams to combine."),
        &QPushButton::clicked, table, &t_entryTable::removeSelectedRows);
    addRow("Method");
    addComboBox({.key = "cmbMethod",
                 .width = 14,
                 .help = "Combines the clocks with a Kalman filter, or each epoch by itself. The "
                         "filter is suggested for precise point positioning."});
    addRow("Maximal Residuum");
    addLineEdit({.key = "cmbMaxres",
                 .width = 9,
                 .help = "A clock that differs from the mean of all clocks by more than this many "
                         "metres is left out. About 0.2 suits the filter, and about 3.0 the "
                         "single-epoch method. An empty field means 999.0."});
    addRow("Sampling");
    addSpinBox(
        {10, " sec"},
        {.key = "cmbSampl",
         .width = 9,
         .help =
             "The interval at which combined corrections are produced. 10 sec is a good choice."});

    enableWhenSet({"combineStreams"}, {"cmbMethod", "cmbMaxres", "cmbSampl"});
}
