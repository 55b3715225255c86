#pragma once

// What all dialogs share. Sizes are counted in widths of the letter "w", so they follow the font.

#include <QDialog>

#include <functional>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QPushButton;

/// Where a large dialog opens, from the corner of the main window [px].
constexpr QPoint kDialogOffset(50, 50);

/// The width [px] of `count` letters "w" in the widget's font.
int letterWidths(const QWidget* widget, int count = 1);
/// Keeps a widget within `count` letters, unless that would cut the text of a button or a box.
void limitWidth(QWidget* widget, int count);
/// The font at a fraction of its size, in whole points.
QFont scaledFont(QFont font, double factor);

/// A dialog with its content above a row of buttons.
class t_dialog : public QDialog {
protected:
    /// Stands for the gap in a row of buttons.
    static constexpr QPushButton* kStretch = nullptr;

    t_dialog(QWidget* parent, const QString& title);

    /// Enter presses only a button that is made the default.
    QPushButton* makeButton(const QString& text, const std::function<void()>& action,
                            const QString& help = {});
    /// "Help=Shift+F1", which enters What's-This mode.
    QPushButton* makeHelpButton();
    /// With `current` chosen if it is one of the items, else the first.
    QComboBox* makeComboBox(const QStringList& items, const QString& current);

    /// Lays the dialog out. Without a kStretch the buttons stand in the middle.
    void arrange(QLayout* content, std::initializer_list<QPushButton*> buttons);
    void arrange(QWidget* content, std::initializer_list<QPushButton*> buttons);
    /// Lays out a small form above "Help=Shift+F1", "Cancel" and "OK", which is the default.
    void arrangeForm(QLayout* form);
    /// Puts a right-aligned label into a cell and the field into the next.
    static void addField(QGridLayout* grid, int row, int column, const QString& label,
                         QWidget* field, const QString& help);

    /// For a window that nobody owns: it goes when it is closed or the application ends, and
    /// neither keeps the application alive nor ends it.
    void makeIndependent();
    /// Shows "Incomplete settings".
    void warnIncomplete();
};
