#pragma once

#include "gui/entrytable.h"

#include <QPointer>

#include <vector>

class ruxTableItem;

/// The uploads of the setting "uploadMountpointsOut", each with its byte counter.
class t_uploadTable : public t_entryTable {
public:
    t_uploadTable();

    void slotAddUploadRow();

    /// Numbers the counters as a run that starts now numbers its uploads. A row keeps its number
    /// during the run, even when rows above it are deleted.
    void numberUploads();

private:
    QString problemOf(const QString& entry) const override;
    void addEntry(const QString& entry) override;
    QString entryWord() const override { return "row"; }
    void refusedRowAdded(int row) override;
    void addCounter(int row);
    QString cellValue(int row, int column) const override;
    void addUpload(const QStringList& values);
    void slotNewBytes(int upload, double nbyte);

    std::vector<QPointer<ruxTableItem>> _counters; ///< by the number of the upload
};
