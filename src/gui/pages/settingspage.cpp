#include "gui/pages/settingspage.h"

#include "app/settingsdefaults.h"
#include "gui/dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// Beyond those of any page; they take up the spare room.
constexpr int kSpareRow = 7;
constexpr int kSpareColumn = 11;

// In letters "w".
constexpr int kLabelColumnWidth = 14;
constexpr int kCaptionColumnWidth = 9;

} // namespace

t_settingsPage::t_settingsPage(t_settingsBinding& fields, QString title, const QString& explanation)
    : _fields(fields), _title(std::move(title)), _grid(new QGridLayout) {
    (new QHBoxLayout(this))->addLayout(_grid, 1);

    auto* heading = new QLabel(explanation);
    heading->setContentsMargins(0, 0, 0, letterWidths(this) / 2);
    place(heading, kToEdge, {});
    _grid->setRowStretch(kSpareRow, 1);
    _grid->setColumnStretch(kSpareColumn, 1);
}

void t_settingsPage::addRow(const QString& label) {
    addRow();
    _grid->setColumnMinimumWidth(0, letterWidths(this, kLabelColumnWidth));
    addCaption(label);
}

void t_settingsPage::addRow() {
    ++_row;
    _column = 0;
}

void t_settingsPage::addPanelRow(QWidget* panel) {
    addRow();
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    place(panel, kToEdge, {});
    _grid->setRowStretch(_row, 1);
    _grid->setRowStretch(kSpareRow, 0);
}

void t_settingsPage::addSidePanel(QWidget* panel) {
    auto* sides = static_cast<QHBoxLayout*>(layout());
    sides->insertWidget(0, panel);
    sides->insertSpacing(1, letterWidths(this, 2));
}

void t_settingsPage::addLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setIndent(letterWidths(this)); // nearer to its own field than to the one before
    place(label, 1, Qt::AlignRight);
}

void t_settingsPage::addCaption(const QString& text) {
    place(new QLabel(text), 1, Qt::AlignLeft);
}

void t_settingsPage::addWidget(QWidget* widget, int width, int span) {
    if (width > 0) {
        widget->setFixedWidth(
            std::max(letterWidths(this, width), widget->minimumSizeHint().width()));
    }
    place(widget, span, width > 0 ? Qt::AlignLeft : Qt::Alignment());
}

void t_settingsPage::place(QWidget* widget, int span, Qt::Alignment alignment) {
    _grid->addWidget(widget, _row, _column, 1, span, alignment);
    _column += span;
}

template <class Widget>
Widget* t_settingsPage::addField(Widget* widget, const t_field& field) {
    widget->setWhatsThis(field.help);
    _fields.bind(field.key, widget);
    addWidget(widget, field.width, field.span);
    return widget;
}

QLineEdit* t_settingsPage::addLineEdit(const t_field& field) {
    auto* edit = new QLineEdit;
    edit->setValidator(numberValidator(field.key, edit));
    return addField(edit, field);
}

void t_settingsPage::addCheckBox(const t_field& field, Qt::Alignment alignment) {
    QCheckBox* box = addField(new QCheckBox, field);
    // As high as other fields, so that the rows of all pages are evenly spaced.
    box->setMinimumHeight(QLineEdit().sizeHint().height());
    _grid->setAlignment(box, alignment);
}

void t_settingsPage::addComboBox(const t_field& field) {
    auto* box = new QComboBox;
    box->addItems(settingChoices(field.key));
    addField(box, field);
}

void t_settingsPage::addSpinBox(const t_steps& steps, const t_field& field) {
    auto* box = new QSpinBox;
    const auto [minimum, maximum] = settingRange(field.key).value();
    box->setRange(minimum, maximum);
    box->setSingleStep(steps.step);
    box->setSuffix(steps.suffix);
    addField(box, field);
}

void t_settingsPage::addFileChooser(qtFileChooser::Mode mode, const t_field& field) {
    addField(new qtFileChooser(nullptr, mode), field);
}

QPushButton* t_settingsPage::addButton(const QString& text, const QString& help) {
    auto* button = new QPushButton(text);
    button->setWhatsThis(help);
    addWidget(button);
    return button;
}

void t_settingsPage::stretchColumns(std::initializer_list<int> columns) {
    _grid->setColumnStretch(kSpareColumn, 0);
    for (const int column : columns) {
        _grid->setColumnStretch(column, 1);
    }
}

void t_settingsPage::widenCaptions(std::initializer_list<int> columns) {
    for (const int column : columns) {
        _grid->setColumnMinimumWidth(column, letterWidths(this, kCaptionColumnWidth));
    }
}

void t_settingsPage::enableWhenSet(const QStringList& controlling, const QStringList& dependent) {
    _fields.enableWhen(
        [this, controlling] {
            return std::any_of(controlling.begin(), controlling.end(),
                               [this](const QString& key) { return _fields.isSet(key); });
        },
        dependent);
}
