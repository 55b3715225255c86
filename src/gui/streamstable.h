#pragma once

#include "gui/entrytable.h"

class ruxGetThread;
class ruxTableItem;

/// The streams of the setting "mountPoints", sorted by resource, each with its byte counter.
class t_streamsTable : public t_entryTable {
public:
    t_streamsTable();

    void setEntries(const QStringList& entries) override;
    /// Adds the streams chosen in a dialog.
    void slotNewMountPoints(const QStringList& mountPoints);

    /// The counter in the first row that shows the thread's stream; null if none does.
    ruxTableItem* counterOf(const ruxGetThread& thread) const;

private:
    QString problemOf(const QString& entry) const override;
    void addEntry(const QString& entry) override;
    QString entry(int row) const override;
};
