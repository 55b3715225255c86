#pragma once

#include <QSet>
#include <QTableWidget>

#include <span>

class QValidator;

/// A table that shows a list setting, one entry a row.
///
/// Its cells refuse the character that separates an entry's values, since that would shift them.
/// An entry that the run could not take apart is kept as it is, in a refused row that shows none of
/// its text, since a blank in a password would put parts of the password into other cells.
class t_entryTable : public QTableWidget {
    Q_OBJECT

public:
    struct t_column {
        const char* header;
        int width; ///< in letters "w"
    };

    /// In the order in which they were given and added, however the rows are sorted.
    QStringList entries() const;
    virtual void setEntries(const QStringList& entries);

public slots:
    void removeSelectedRows();
    /// Takes over what is being typed into a cell: the tool bar does not take the focus from it.
    void finishEditing();

signals:
    void rowsChanged();

protected:
    t_entryTable(std::span<const t_column> columns, QChar separator);

    /// Why the run cannot take the entry apart, naming no part of it; empty when it can.
    virtual QString problemOf(const QString& entry) const = 0;
    /// Appends the row of an entry that has no problem.
    virtual void addEntry(const QString& entry) = 0;
    /// Appends the row of an entry, refused if it has a problem, which the Log tab then shows once.
    /// The place names the entry there, from 1.
    void addCheckedEntry(const QString& entry, int place);
    bool isRefused(int row) const;
    /// What the run calls one entry of the list where it names it by its place.
    virtual QString entryWord() const { return "entry"; }
    /// Lets a table add to the row of a refused entry what keeps the rows below it in their places.
    virtual void refusedRowAdded(int /*row*/) {}
    /// By default the value of every cell, each followed by the separator.
    virtual QString entry(int row) const;
    virtual QString cellValue(int row, int column) const;

    /// Appends a row with editable texts in its first `numTexts` columns, empty where the values
    /// run out. Gives the row.
    int appendRow(const QStringList& values, int numTexts);
    void setReadOnly(int row, int column);

    QChar separator() const { return _separator; }
    const QValidator* cellValidator() const { return _validator; }

private:
    void addRefusedEntry(const QString& entry, const QString& reason);

    const QChar _separator;
    const QValidator* const _validator;
    QSet<QString> _reported; ///< the refused entries that the Log tab has shown
    qulonglong _rowsAdded = 0;
};
