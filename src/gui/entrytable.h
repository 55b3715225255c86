#pragma once

#include <QTableWidget>

#include <span>

class QValidator;

/// A table that shows a list setting, one entry a row.
///
/// Its cells refuse the character that separates an entry's values, since that would shift them.
class t_entryTable : public QTableWidget {
    Q_OBJECT

public:
    struct t_column {
        const char* header;
        int width; ///< in letters "w"
    };

    QStringList entries() const;
    /// An entry that is too short gives no row.
    virtual void setEntries(const QStringList& entries);

public slots:
    void removeSelectedRows();
    /// Takes over what is being typed into a cell: the tool bar does not take the focus from it.
    void finishEditing();

signals:
    void rowsChanged();

protected:
    t_entryTable(std::span<const t_column> columns, QChar separator);

    /// Appends the row of an entry, if it gives one.
    virtual void addEntry(const QString& entry) = 0;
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
    const QChar _separator;
    const QValidator* const _validator;
};
