#pragma once

#include <QTableWidget>

#include <span>
#include <vector>

/// The records of one type from an NTRIP source table, to be sorted and selected by whole rows.
class t_recordTable : public QTableWidget {
public:
    struct t_column {
        const char* header;
        int width; ///< in letters
    };

    /// `columns` are the record's fields behind its type, and outlive the table.
    t_recordTable(QWidget* parent, QString recordType, std::span<const t_column> columns);

    /// Shows the complete records among the lines. Without any the table stays as it is.
    void setRecords(const QStringList& lines);
    /// The trimmed cells of the selected rows, from top to bottom.
    std::vector<QStringList> selectedRecords() const;

private:
    QString _recordType;
    std::span<const t_column> _columns;
};
