#pragma once

#include "gui/qtfilechooser.h"
#include "gui/settingsbinding.h"

#include <QWidget>

class QGridLayout;
class QPushButton;

/// A settings page: a grid that is filled like a text, row by row from left to right.
///
/// Every field is bound to its key as it is added.
class t_settingsPage : public QWidget {
public:
    /// For the tab; "&&" shows one ampersand.
    const QString& title() const { return _title; }

protected:
    /// A span that reaches the right edge of the page.
    static constexpr int kToEdge = -1;

    struct t_field {
        const char* key = "";
        int width = 0; ///< in letters "w"; 0 fills the cell
        int span = 1;  ///< in columns
        const char* help = "";
    };
    /// How a spin box steps; its range is the settings table's.
    struct t_steps {
        int step;
        const char* suffix;
    };

    t_settingsPage(t_settingsBinding& fields, QString title, const QString& explanation);

    /// Begins a row with its label in column 0.
    void addRow(const QString& label);
    /// Begins a row without one.
    void addRow();
    /// A row of the page's width that takes the spare height.
    void addPanelRow(QWidget* panel);
    /// A widget of the page's height, left of all rows.
    void addSidePanel(QWidget* panel);
    /// The label of the next field.
    void addLabel(const QString& text);
    /// The label of the field before.
    void addCaption(const QString& text);
    void addWidget(QWidget* widget, int width = 0, int span = 1);

    QLineEdit* addLineEdit(const t_field& field);
    void addCheckBox(const t_field& field, Qt::Alignment alignment = Qt::AlignLeft);
    /// With the items that the settings table gives for its key.
    void addComboBox(const t_field& field);
    void addSpinBox(const t_steps& steps, const t_field& field);
    void addFileChooser(qtFileChooser::Mode mode, const t_field& field);
    QPushButton* addButton(const QString& text, const QString& help);

    /// Shares the spare width among these columns; otherwise it stays free at the right.
    void stretchColumns(std::initializer_list<int> columns);
    /// Keeps the captions in these columns clear of the fields that follow.
    void widenCaptions(std::initializer_list<int> columns);
    /// Greys the dependent fields out while all of the controlling ones are empty.
    void enableWhenSet(const QStringList& controlling, const QStringList& dependent);

    t_settingsBinding& fields() const { return _fields; }
    QGridLayout& grid() const { return *_grid; }

private:
    template <class Widget>
    Widget* addField(Widget* widget, const t_field& field);
    void place(QWidget* widget, int span, Qt::Alignment alignment);

    t_settingsBinding& _fields;
    const QString _title;
    QGridLayout* const _grid;
    int _row = 0;
    int _column = 0;
};
