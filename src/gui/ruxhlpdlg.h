#pragma once

#include "gui/dialog.h"

class QUrl;

/// The window of the manual. It shows itself, and deletes itself when it is closed.
class ruxHlpDlg : public t_dialog {
    Q_OBJECT

public:
    /// The manual's `url` is "qrc:/ruxhelp.html".
    ruxHlpDlg(QWidget* parent, const QUrl& url);
};
