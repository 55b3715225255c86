#pragma once

#include <QObject>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QValidator;
class qtFileChooser;
class t_entryTable;

/// Stores the value of a field, if its key's kind takes it; otherwise says why in the log, and
/// the value in use stays. The window saves nothing else, so that the run takes all that it saves.
bool saveChecked(const QString& key, const QVariant& value);

/// For a line edit of a number key: a validator in the key's range, in the C locale and without
/// group separators. Nothing for other keys. The key's check has the last word.
QValidator* numberValidator(const QString& key, QObject* parent);

/// Ties settings keys to the widgets that show them, and so drives loading, saving and greying.
///
/// The widgets are the working copy of the settings: nothing reaches the store before save().
class t_settingsBinding : public QObject {
    Q_OBJECT

public:
    /// Each names the widget after the key and shows the stored value in it. Items and ranges must
    /// be set before.
    void bind(const QString& key, QLineEdit* field);
    void bind(const QString& key, QCheckBox* field);
    void bind(const QString& key, QComboBox* field);
    void bind(const QString& key, QSpinBox* field);
    void bind(const QString& key, qtFileChooser* field);
    void bind(const QString& key, QTabWidget* tabs);
    void bind(const QString& key, t_entryTable* table);

    // What the widgets show, saved or not.
    QString text(const QString& key) const;
    /// Whether a text is not empty, or a table has rows.
    bool isSet(const QString& key) const;
    bool isTicked(const QString& key) const;

    /// Shows the stored value anew. One that the field cannot show is said in the log, with the
    /// value that the field shows and would save in its place.
    void load(const QString& key);
    /// Stores in memory only, through saveChecked(). Keys without a widget stay as they are.
    void save(const QString& key) const;
    void saveAll();

    /// Greys the widgets out unless the condition holds, from the next change of any field on.
    using t_condition = std::function<bool()>;
    void enableWhen(const t_condition& condition, const QStringList& keys);
    void enableWhen(const t_condition& condition, QWidget* widget);

public slots:
    /// Applies all greying rules.
    void slotRuxTextChanged();

signals:
    void changed();
    void aboutToSave();

private:
    struct t_field {
        QWidget* widget;
        std::function<QVariant()> value;
        std::function<void()> load;
    };
    struct t_rule {
        t_condition condition;
        QWidget* widget;
    };

    void add(const QString& key, t_field field);

    std::map<QString, t_field> _fields;
    std::vector<t_rule> _rules;
};
