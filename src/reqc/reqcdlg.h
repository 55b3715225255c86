#pragma once

#include "gui/dialog.h"

#include <utility>
#include <vector>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QSpinBox;

/// The options of RINEX editing. Saving changes the settings in memory only.
class reqcDlg : public t_dialog {
    Q_OBJECT

public:
    explicit reqcDlg(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* makeTextField(const QString& key, const QString& help);
    QLayout* makeGrid();
    void slotOK();
    void saveOptions();

    QComboBox* _version;
    QSpinBox* _sampling;
    QDateTimeEdit* _start;
    QDateTimeEdit* _end;
    std::vector<std::pair<QString, QLineEdit*>> _textFields; ///< by settings key, in saving order
};
