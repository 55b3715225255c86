/*
 * Builds a form of number fields from a table of parameters, fills it from the settings and writes
 * it back on OK. The map from settings key to field links the two steps: the constructor fills it,
 * and accept() first checks all its fields and then saves them.
 */
#include "gui/ruxcustomtrafo.h"

#include "app/ruxsettings.h"
#include "gui/settingsbinding.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

struct t_parameter {
    const char* key;
    const char* label;
    const char* help;
};

// The order here is the order on the form, three to a row: translations, their rates, rotations,
// their rates, and last the scale, its rate and t0.
constexpr t_parameter kParameters[] = {
    {"trafo_dx", "dX(t0) [m]", "Translation in X at epoch t0."},
    {"trafo_dy", "dY(t0) [m]", "Translation in Y at epoch t0."},
    {"trafo_dz", "dZ(t0) [m]", "Translation in Z at epoch t0."},
    {"trafo_dxr", "dXr [m/y]", "Translation rate in X."},
    {"trafo_dyr", "dYr [m/y]", "Translation rate in Y."},
    {"trafo_dzr", "dZr [m/y]", "Translation rate in Z."},
    {"trafo_ox", "   oX(t0) [as]", "Rotation in X at epoch t0."},
    {"trafo_oy", "   oY(t0) [as]", "Rotation in Y at epoch t0."},
    {"trafo_oz", "   oZ(t0) [as]", "Rotation in Z at epoch t0."},
    {"trafo_oxr", "oXr [as/y]", "Rotation rate in X."},
    {"trafo_oyr", "oYr [as/y]", "Rotation rate in Y."},
    {"trafo_ozr", "oZr [as/y]", "Rotation rate in Z."},
    {"trafo_sc", "S(t0) [10^-9]", "Scale at epoch t0."},
    {"trafo_scr", "Sr [10^-9/y]", "Scale rate."},
    {"trafo_t0", "t0 [y]", "The reference epoch t0, such as 2000.0."},
};
constexpr int kFieldsPerRow = 3;

} // namespace

ruxCustomTrafo::ruxCustomTrafo(QWidget* parent)
    : t_dialog(parent, "Custom Transformation Parameters") {
    const ruxSettings settings;
    auto* grid = new QGridLayout;
    int cell = 0;
    for (const auto& [key, label, help] : kParameters) {
        auto* field = new QLineEdit(settings.text(key), this);
        field->setValidator(numberValidator(key, field));
        limitWidth(field, 9);
        // Each parameter takes two grid columns. Cell 4, trafo_dyr, goes to row 1, column 2.
        addField(grid, cell / kFieldsPerRow, 2 * (cell % kFieldsPerRow), label, field, help);
        _fields[key] = field;
        ++cell;
    }
    for (const char* line :
         {"Specify up to 14 Helmert Transformation Parameters for transformation from IGS08",
          "into target reference system."}) {
        // rowCount() is the next free row, and the column span of -1 reaches to the right edge.
        grid->addWidget(new QLabel(line), grid->rowCount(), 0, 1, -1, Qt::AlignCenter);
    }
    arrangeForm(grid);
}

void ruxCustomTrafo::accept() {
    // One empty field keeps all from being saved, so the store never gets a mix of old and new
    // parameters from here. A 0 counts as filled in.
    if (std::ranges::any_of(_fields, [](const auto& f) { return f.second->text().isEmpty(); })) {
        warnIncomplete();
    } else {
        for (const auto& [key, field] : _fields) {
            saveChecked(key, field->text());
        }
    }
    QDialog::accept();
}
