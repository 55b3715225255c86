#pragma once

// The dialogs of the Help menu. Each shows itself, and deletes itself when it is closed.

#include "app/version.h"
#include "gui/dialog.h"

constexpr const char* kProgramTitle = "VKT Ntrip Client (" RUX_NAME ") Version " RUX_VERSION;

class ruxAboutDlg : public t_dialog {
public:
    explicit ruxAboutDlg(QWidget* parent);
};

class ruxFlowchartDlg : public t_dialog {
public:
    explicit ruxFlowchartDlg(QWidget* parent);
};
