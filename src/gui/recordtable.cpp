/*
 * Turns semicolon-separated source-table lines into rows of text cells, and reads the selected
 * rows back as text. The constructor fixes the record type and the columns, setRecords() picks the
 * matching lines and rebuilds the cells, and selectedRecords() returns the marked rows in the
 * order they are sorted at that moment.
 */
#include "gui/recordtable.h"

#include "gui/dialog.h"

#include <QHeaderView>

#include <algorithm>

t_recordTable::t_recordTable(QWidget* parent, QString recordType, std::span<const t_column> columns)
    : QTableWidget(parent), _recordType(std::move(recordType)), _columns(columns) {
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
}

void t_recordTable::setRecords(const QStringList& lines) {
    const int numColumns = static_cast<int>(_columns.size());
    QStringList records;
    for (const QString& line : lines) {
        // Field 0 is the type, so n columns need n + 1 fields and hence at least n semicolons.
        // With 9 columns, "CAS" and nine more fields just pass. This keeps fields[column + 1]
        // below within bounds.
        if (line.startsWith(_recordType) && line.count(';') >= numColumns) {
            records << line;
        }
    }
    if (records.isEmpty()) {
        return;
    }

    // A table that sorts moves its rows while they are being filled.
    setSortingEnabled(false);
    setColumnCount(numColumns);
    setRowCount(records.size());
    for (int row = 0; row < records.size(); ++row) {
        const QStringList fields = records[row].split(';');
        for (int column = 0; column < numColumns; ++column) {
            QString text = fields[column + 1];
            if (_columns[column].header == std::string_view("nmea")) {
                text = text.trimmed() == "0" ? "no" : "yes";
            }
            setItem(row, column, new QTableWidgetItem(text));
        }
    }
    for (int column = 0; column < numColumns; ++column) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(_columns[column].header));
    }
    // Enabling the sorting sorts at once by the indicated column, so the indicator has to be set
    // first.
    horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    setSortingEnabled(true);
    for (int column = 0; column < numColumns; ++column) {
        setColumnWidth(column, std::max(letterWidths(this, _columns[column].width),
                                        horizontalHeader()->sectionSizeHint(column)));
    }
}

std::vector<QStringList> t_recordTable::selectedRecords() const {
    std::vector<QStringList> records;
    for (int row = 0; row < rowCount(); ++row) {
        // Rows are selected whole and setRecords() fills every cell, so column 0 can speak for its
        // row.
        if (item(row, 0)->isSelected()) {
            QStringList& cells = records.emplace_back();
            for (int column = 0; column < columnCount(); ++column) {
                cells << item(row, column)->text().trimmed();
            }
        }
    }
    return records;
}
