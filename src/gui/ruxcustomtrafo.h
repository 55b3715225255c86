#pragma once

#include "gui/dialog.h"

#include <map>

class QLineEdit;

/// The parameters of the "Custom" Helmert transformation of uploaded orbits.
class ruxCustomTrafo : public t_dialog {
    Q_OBJECT

public:
    explicit ruxCustomTrafo(QWidget* parent);

    /// Stores all parameters in memory, or after a warning none, and closes.
    void accept() override;

private:
    std::map<QString, QLineEdit*> _fields; ///< by settings key
};
