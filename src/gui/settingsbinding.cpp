/*
 * Fills the fields of the settings window from the store, writes them back, and greys widgets out.
 * Each bind() wraps its widget in one function that reads it and one that fills it; add() files
 * the pair under the key and fills the widget at once. From then on load(), save() and the queries
 * work through that map, whatever the type of widget. A change in a connected field runs
 * slotRuxTextChanged(), which applies the greying rules and then emits changed(). A key must be
 * bound before it is used elsewhere, since the lookups use at(), which throws for an unknown key.
 */
#include "gui/settingsbinding.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "gui/entrytable.h"
#include "gui/qtfilechooser.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace {

void enableWidget(bool enable, QWidget* widget) {
    // Frames are drawn in a shade of the second colour, and would fade away if that were white.
    constexpr QColor kGray(230, 230, 230);
    // Built at the first call and then shared, since this runs for each rule at each change of a
    // field.
    static const QPalette paletteWhite(Qt::white, kGray);
    static const QPalette paletteGray(kGray);
    widget->setEnabled(enable);
    widget->setPalette(enable ? paletteWhite : paletteGray);
}

QString textOf(const QVariant& value) {
    // QVariant::toString() gives an empty text for a list of several strings, so lists are joined
    // here: "a" and "b" become "a,b".
    return value.type() == QVariant::StringList ? value.toStringList().join(',') : value.toString();
}

/// What a field is to show: the stored value, or else what the file held in its place.
QVariant wantedValue(const QString& key) {
    const ruxSettings settings;
    const QVariant stored = settings.value(key);
    return stored.isValid() ? stored : settings.refused(key);
}

QString wantedText(const QString& key) {
    return textOf(wantedValue(key));
}

/// What is no whole number reads as 0, as the program reads it.
int wantedInteger(const QString& key) {
    // A ticked box is stored as 2, the value of Qt::Checked, so "2" ticks it, while "yes" reads as
    // 0 and leaves it clear.
    return parseInt(wantedText(key).toStdString()).value_or(0);
}

/// The value as the key's kind writes it, or nothing for a value that the key cannot hold.
std::optional<QString> checkedText(const QString& key, const QVariant& value) {
    const std::variant<QVariant, std::string> checked = checkedValue(key, value);
    const auto* taken = std::get_if<QVariant>(&checked);
    return taken ? std::optional(textOf(*taken)) : std::nullopt;
}

void say(const std::string& text) {
    ruxApp::instance()->slotMessage(toByteArray(text), true);
}

QString quoted(const QString& text) {
    return '"' + text + '"';
}

} // namespace

bool saveChecked(const QString& key, const QVariant& value) {
    const std::variant<QVariant, std::string> checked = checkedValue(key, value);
    // The check only decides whether to store: setValue() gets the value as it was passed in, not
    // the form that the check returned.
    if (const auto* reason = std::get_if<std::string>(&checked)) {
        say(key.toStdString() + ": " + *reason + "; the field's value is not saved");
        return false;
    }
    ruxSettings().setValue(key, value);
    return true;
}

QValidator* numberValidator(const QString& key, QObject* parent) {
    // The C locale alone would still read "1,000" as 1000; with this option the validator rejects
    // it.
    QLocale withoutGroups = QLocale::c();
    withoutGroups.setNumberOptions(QLocale::RejectGroupSeparator);
    QValidator* validator = nullptr;
    // The integer range is asked for first, so the real range counts only for a key without one. A
    // key with neither gives null. The validator belongs to the parent.
    if (const auto range = settingRange(key)) {
        validator = new QIntValidator(range->first, range->second, parent);
    } else if (const auto realRange = settingRealRange(key)) {
        // The constructor that takes a range wants a number of decimals too; this one is too large
        // to limit what is typed.
        constexpr int kMostDecimals = 1000;
        validator =
            new QDoubleValidator(realRange->first, realRange->second, kMostDecimals, parent);
    }
    if (validator) {
        validator->setLocale(withoutGroups);
    }
    return validator;
}

void t_settingsBinding::bind(const QString& key, QLineEdit* field) {
    // The functions copy the key and the pointer, so the widget must live as long as the binding
    // is used. add() fills the field before the signal is connected, so that this first filling
    // neither runs the rules nor emits changed(). The other overloads keep the same order.
    add(key, {field, [=] { return field->text(); },
              [=] {
                  field->setText(wantedText(key));
                  // setText() leaves the cursor at the end, which would scroll a long text so that
                  // its beginning is hidden.
                  field->setCursorPosition(0);
              }});
    connect(field, &QLineEdit::textChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QCheckBox* field) {
    add(key, {field, [=] { return static_cast<int>(field->checkState()); },
              [=] { field->setChecked(wantedInteger(key) == Qt::Checked); }});
    connect(field, &QCheckBox::stateChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QComboBox* field) {
    // findText() gives -1 for a text that is not among the items, and the first item is then
    // selected. load() notices that this differs from the stored value and reports it.
    add(key, {field, [=] { return field->currentText(); },
              [=] { field->setCurrentIndex(std::max(0, field->findText(wantedText(key)))); }});
    connect(field, &QComboBox::currentTextChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QSpinBox* field) {
    // setValue() forces a number into the range of the box: with a maximum of 10, a stored 20
    // shows as 10, which load() then reports.
    add(key, {field, [=] { return field->value(); }, [=] { field->setValue(wantedInteger(key)); }});
}

void t_settingsBinding::bind(const QString& key, qtFileChooser* field) {
    add(key,
        {field, [=] { return field->fileName(); }, [=] { field->setFileName(wantedText(key)); }});
    connect(field, &qtFileChooser::fileNameChanged, this, &t_settingsBinding::slotRuxTextChanged);
}

void t_settingsBinding::bind(const QString& key, QTabWidget* tabs) {
    add(key, {tabs, [=] { return tabs->currentIndex(); },
              [=] { tabs->setCurrentIndex(wantedInteger(key)); }});
}

void t_settingsBinding::bind(const QString& key, t_entryTable* table) {
    add(key, {table, [=] { return table->entries(); },
              [=] { table->setEntries(ruxSettings().list(key)); }});
    connect(table, &t_entryTable::rowsChanged, this, &t_settingsBinding::slotRuxTextChanged);
    // Gives the table the chance to take over a cell that is still being edited before saveAll()
    // reads its entries.
    connect(this, &t_settingsBinding::aboutToSave, table, &t_entryTable::finishEditing);
}

void t_settingsBinding::add(const QString& key, t_field field) {
    field.widget->setObjectName(key);
    // emplace() does not replace, so the first widget bound to a key stays its field. load() looks
    // the field up in the map and so has to come last.
    _fields.emplace(key, std::move(field));
    load(key);
}

QString t_settingsBinding::text(const QString& key) const {
    return _fields.at(key).value().toString();
}

bool t_settingsBinding::isSet(const QString& key) const {
    const QVariant value = _fields.at(key).value();
    // A list needs its own test, as several strings convert to an empty text. Numbers always count
    // as set: an unticked box yields 0, whose text "0" is not empty.
    return value.type() == QVariant::StringList ? !value.toStringList().isEmpty()
                                                : !value.toString().isEmpty();
}

bool t_settingsBinding::isTicked(const QString& key) const {
    return _fields.at(key).value().toInt() == Qt::Checked;
}

void t_settingsBinding::load(const QString& key) {
    const t_field& field = _fields.at(key);
    field.load();
    // The tables of entries say for themselves what they cannot take apart.
    const QString wanted = wantedText(key);
    if (isListKey(key) || wanted.isEmpty()) {
        return;
    }
    // Both sides are compared as the check writes them, so that a difference in spelling that the
    // check evens out is not reported.
    const std::optional<QString> taken = checkedText(key, wanted);
    const QVariant shown = field.value();
    if (!taken || taken != checkedText(key, shown)) {
        // After what the file's check has to say about the same value, which comes once the
        // window is there.
        // A free text may be a password, and is not repeated.
        const std::string text =
            key.toStdString() +
            (settingKind(key) == e_settingKind::freeText
                 ? std::string(": the window cannot show the value of the file")
                 : ": the window shows " + quoted(textOf(shown)).toStdString() + " in place of " +
                       quoted(wanted).toStdString()) +
            ", which its field cannot hold";
        // The message runs from the event loop, after this function has returned, and therefore
        // holds its own copy of the text.
        QMetaObject::invokeMethod(
            ruxApp::instance(), [text] { say(text); }, Qt::QueuedConnection);
    }
}

void t_settingsBinding::save(const QString& key) const {
    // Does not emit aboutToSave(), so a table cell still being edited is only finished by
    // saveAll().
    saveChecked(key, _fields.at(key).value());
}

void t_settingsBinding::saveAll() {
    emit aboutToSave();
    for (const auto& [key, field] : _fields) {
        // A value that is refused is reported and skipped; the remaining keys are still saved.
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
    // Rules run in the order in which they were added, so for a widget with several rules the last
    // one decides. They run before changed(), whose receivers thus find the widgets up to date.
    for (const t_rule& rule : _rules) {
        enableWidget(rule.condition(), rule.widget);
    }
    emit changed();
}
