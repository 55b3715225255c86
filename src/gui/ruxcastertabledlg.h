#pragma once

#include "gui/dialog.h"

class t_recordTable;
class t_stopSignal;

/// "Select Broadcaster": the public list of NTRIP broadcasters.
class ruxCasterTableDlg : public t_dialog {
    Q_OBJECT

public:
    /// Downloads the list, which stays empty when that fails or `stop` is requested.
    ruxCasterTableDlg(const QString& ntripVersion, const t_stopSignal& stop, QWidget* parent);

    /// Emits the selected broadcasters from the bottom row up, and closes.
    void accept() override;

signals:
    void newCaster(const QString& newCasterHost, const QString& newCasterPort);

private:
    t_recordTable* _table;
};
