/*
 * Shows a list of texts as table rows and turns the rows back into the same list. setEntries
 * passes each text through problemOf: a good one goes to the derived table's addEntry, a bad one
 * becomes a locked row that carries its full text in hidden data. entries undoes both, reading
 * good rows from their cells and refused ones from that data. Each row made by appendRow also
 * carries a running number, by which entries restores the order after sorting.
 */
#include "gui/entrytable.h"

#include "app/ruxapp.h"
#include "gui/dialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

/// Holds the whole text of a refused entry, in the first cell of its row.
constexpr int kRefusedEntryRole = Qt::UserRole + 1;
/// Holds, in the first cell of a row, when the row was added: a table that is sorted keeps the list
/// in its order all the same, since the run names and numbers the streams by it.
constexpr int kAddedRole = Qt::UserRole + 2;
/// As a greyed-out field: the row has no effect in the window.
constexpr QColor kRefusedBackground(230, 230, 230);

// Puts the validator on the line edit that opens for a cell. It does not own the validator, which
// belongs to the table and serves all its editors.
class t_validatingDelegate : public QStyledItemDelegate {
public:
    t_validatingDelegate(const QValidator* validator, QObject* parent)
        : QStyledItemDelegate(parent), _validator(validator) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setValidator(_validator);
        }
        return editor;
    }

private:
    const QValidator* _validator;
};

} // namespace

// The pattern allows any text without the separator: a comma gives "[^,]*". An empty cell is
// allowed too.
t_entryTable::t_entryTable(std::span<const t_column> columns, QChar separator)
    : QTableWidget(0, static_cast<int>(columns.size())), _separator(separator),
      _validator(new QRegularExpressionValidator(
          QRegularExpression(QString("[^%1]*").arg(separator)), this)) {
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < columnCount(); ++column) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(columns[column].header));
        // The header text sets the lower bound, so a column with a small width still shows its
        // title.
        setColumnWidth(column, std::max(letterWidths(this, columns[column].width),
                                        header->sectionSizeHint(column)));
    }
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());

    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setHorizontalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    // The view does not take ownership of a delegate, so the table is made its parent.
    setItemDelegate(new t_validatingDelegate(_validator, this));
}

QStringList t_entryTable::entries() const {
    std::vector<std::pair<qulonglong, QString>> added;
    for (int row = 0; row < rowCount(); ++row) {
        // Relies on an item in column 0 of each row, which appendRow creates when it is given at
        // least one text column.
        added.emplace_back(item(row, 0)->data(kAddedRole).toULongLong(),
                           isRefused(row) ? item(row, 0)->data(kRefusedEntryRole).toString()
                                          : entry(row));
    }
    // Rows added as 0, 1, 2 and shown sorted as 2, 0, 1 are still given as 0, 1, 2.
    std::ranges::stable_sort(added, {}, &std::pair<qulonglong, QString>::first);
    QStringList list;
    for (auto& [when, text] : added) {
        list << std::move(text);
    }
    return list;
}

void t_entryTable::setEntries(const QStringList& entries) {
    setRowCount(0);
    for (int index = 0; index < entries.size(); ++index) {
        addCheckedEntry(entries[index], index + 1);
    }
    emit rowsChanged();
}

void t_entryTable::removeSelectedRows() {
    QModelIndexList rows = selectionModel()->selectedRows();
    // From the bottom up, since each removal shifts the rows below it: with rows 1 and 3 selected,
    // removing 1 first would turn 3 into 2.
    std::sort(rows.rbegin(), rows.rend());
    clearSelection();
    selectionModel()->clearCurrentIndex(); // or a neighbour would be selected in their place
    for (const QModelIndex& row : rows) {
        removeRow(row.row());
    }
    emit rowsChanged();
}

void t_entryTable::finishEditing() {
    if (QWidget* editor = indexWidget(currentIndex()); editor && state() == EditingState) {
        // The text has to reach the model before the editor closes, or it would be lost. NoHint
        // keeps the view from opening another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The separator also follows the last value: "a" and "b" with a comma give "a,b,".
QString t_entryTable::entry(int row) const {
    QString text;
    for (int column = 0; column < columnCount(); ++column) {
        text += cellValue(row, column) + _separator;
    }
    return text;
}

QString t_entryTable::cellValue(int row, int column) const {
    return model()->index(row, column).data().toString();
}

// The number of texts must be at least 1, since the first cell stores the row's running number.
// That number goes on counting when setEntries refills the table, so later rows always sort behind
// earlier ones.
int t_entryTable::appendRow(const QStringList& values, int numTexts) {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < numTexts; ++column) {
        setItem(row, column, new QTableWidgetItem(values.value(column)));
    }
    item(row, 0)->setData(kAddedRole, _rowsAdded++);
    return row;
}

void t_entryTable::addCheckedEntry(const QString& entry, int place) {
    const QString problem = problemOf(entry);
    if (problem.isEmpty()) {
        addEntry(entry);
        return;
    }
    // The binding has named the table after its key.
    const QString reason = QString("%1 %2 %3: %4, kept unchanged")
                               .arg(objectName(), entryWord())
                               .arg(place)
                               .arg(problem);
    // Remembered by text and not by row, so loading the same list again does not repeat the
    // message. The message names only the place and the problem, never the entry, which may hold a
    // password.
    if (!_reported.contains(entry)) {
        _reported.insert(entry);
        ruxApp::instance()->slotOnce(("ruxWindow: " + reason).toUtf8(), true);
    }
    addRefusedEntry(entry, reason);
}

bool t_entryTable::isRefused(int row) const {
    // The first cell may have no item yet. Otherwise the mere presence of the stored text marks
    // the row, so even an empty text would count as refused.
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->data(kRefusedEntryRole).isValid();
}

void t_entryTable::addRefusedEntry(const QString& entry, const QString& reason) {
    // Every column gets an empty item, so that each cell can be locked, greyed out and given the
    // reason as its tool tip.
    const int row = appendRow({}, columnCount());
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* cell = item(row, column);
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        cell->setBackground(kRefusedBackground);
        cell->setToolTip(reason);
    }
    item(row, 0)->setData(kRefusedEntryRole, entry);
    int label = 0;
    // Finds the first visible column: if column 0 is hidden, the label goes into column 1. If all
    // are hidden it ends at the last one, which still has an item.
    while (label + 1 < columnCount() && isColumnHidden(label)) {
        ++label;
    }
    item(row, label)->setText("(refused)");
    refusedRowAdded(row);
}

// The cell must have an item already, as the columns filled by appendRow do.
void t_entryTable::setReadOnly(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
}
