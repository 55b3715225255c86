#pragma once

#include "gui/dialog.h"

#include <QStringList>

/// A dialog that gives new entries for the setting "mountPoints".
class t_addStreamDialog : public t_dialog {
    Q_OBJECT

signals:
    /// The list may be empty.
    void newMountPoints(const QStringList& mountPoints);

protected:
    using t_dialog::t_dialog;
};
