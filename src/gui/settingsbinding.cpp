#include "gui/settingsbinding.h"

#include "app/ruxsettings.h"
#include "gui/entrytable.h"
#include "gui/qtfilechooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace {

void enableWidget(bool enable, QWidget* widget) {
    // Frames are drawn in a shade of the second colour, and would fade away if that were white.
    constexpr QColor kGray(230, 230, 230);
    static const QPalette paletteWhite(Qt::white, kGray);
    static const QPalette paletteGray(kGray);
    widget->setEnabled(enable);
    widget->setPalette(enable ? paletteWhite : paletteGray);
}

} // namespace

void t_settingsBinding::bind(const QString& key, QLineEdit* field) {
    add(key, {field, [=] { return field->text(); },
              [=] {
                  field->setText(ruxSettings().text(key));
                  field->setCursorPosition(0);
              }});
    connect(field, &QLineEdit::textChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QCheckBox* field) {
    add(key, {field, [=] { return static_cast<int>(field->checkState()); },
              [=] { field->setChecked(ruxSettings().isTicked(key)); }});
    connect(field, &QCheckBox::stateChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QComboBox* field) {
    add(key,
        {field, [=] { return field->currentText(); },
         [=] { field->setCurrentIndex(std::max(0, field->findText(ruxSettings().text(key)))); }});
    connect(field, &QComboBox::currentTextChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QSpinBox* field) {
    add(key, {field, [=] { return field->value(); },
              [=] { field->setValue(ruxSettings().integer(key)); }});
}

void t_settingsBinding::bind(const QString& key, qtFileChooser* field) {
    add(key, {field, [=] { return field->fileName(); },
              [=] { field->setFileName(ruxSettings().text(key)); }});
    connect(field, &qtFileChooser::fileNameChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QTabWidget* tabs) {
    add(key, {tabs, [=] { return tabs->currentIndex(); },
              [=] { tabs->setCurrentIndex(ruxSettings().integer(key)); }});
}

void t_settingsBinding::bind(const QString& key, t_entryTable* table) {
    add(key, {table, [=] { return table->entries(); },
              [=] { table->setEntries(ruxSettings().list(key)); }});
    connect(table, &t_entryTable::rowsChanged, this, &t_settingsBinding::slotRuxTextChanged);
    connect(this, &t_settingsBinding::aboutToSave, table, &t_entryTable::finishEditing);
}

void t_settingsBinding::add(const QString& key, t_field field) {
    field.widget->setObjectName(key);
    field.load();
    _fields.emplace(key, std::move(field));
}

QString t_settingsBinding::text(const QString& key) const {
    return _fields.at(key).value().toString();
}

bool t_settingsBinding::isSet(const QString& key) const {
    const QVariant value = _fields.at(key).value();
    return value.type() == QVariant::StringList ? !value.toStringList().isEmpty()
                                                : !value.toString().isEmpty();
}

bool t_settingsBinding::isTicked(const QString& key) const {
    return _fields.at(key).value().toInt() == Qt::Checked;
}

void t_settingsBinding::load(const QString& key) {
    _fields.at(key).load();
}

void t_settingsBinding::save(const QString& key) const {
    ruxSettings().setValue(key, _fields.at(key).value());
}

void t_settingsBinding::saveAll() {
    emit aboutToSave();
    for (const auto& [key, field] : _fields) {
        save(key);
    }
}

void t_settingsBinding::enableWhen(const t_condition& condition, const QStringList& keys) {
    for (const QString& key : keys) {
        enableWhen(condition, _fields.at(key).widget);
    }
}

void t_settingsBinding::enableWhen(const t_condition& condition, QWidget* widget) {
    _rules.push_back({condition, widget});
}

void t_settingsBinding::slotRuxTextChanged() {
    for (const t_rule& rule : _rules) {
        enableWidget(rule.condition(), rule.widget);
    }
    emit changed();
}
