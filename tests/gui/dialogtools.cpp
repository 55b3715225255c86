/*
 * Finds widgets by their visible texts and operates them, so that tests need no access to a
 * dialog's members. A label leads through the grid layout to the field in the next column, which
 * is then read or written. t_boxAnswerer runs beside this on a timer and clicks away message
 * boxes.
 */
#include "tests/gui/dialogtools.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>

#include <stdexcept>

namespace {

template <typename Widget>
Widget* withText(const QWidget& dialog, const QString& text) {
    for (Widget* widget : dialog.findChildren<Widget*>()) {
        if (widget->text().trimmed() == text) {
            return widget;
        }
    }
    // Throwing names the missing text, where a null pointer would crash the caller.
    throw std::runtime_error("nothing shows " + text.toStdString());
}

QWidget* fieldBeside(const QWidget& dialog, const QString& label) {
    const auto* grid = dialog.findChild<QGridLayout*>();
    int row = 0;
    int column = 0;
    int span = 0;
    grid->getItemPosition(grid->indexOf(withText<QLabel>(dialog, label)), &row, &column, &span,
                          &span);
    return grid->itemAtPosition(row, column + 1)->widget();
}

} // namespace

QPushButton* buttonOf(const QWidget& dialog, const QString& text) {
    return withText<QPushButton>(dialog, text);
}

void fillIn(const QWidget& dialog, const QString& label, const QString& text) {
    QWidget* field = fieldBeside(dialog, label);
    // The user property is the text of a line edit and the current text of a combo box, so one
    // call serves both.
    field->metaObject()->userProperty().write(field, text);
}

QString textBeside(const QWidget& dialog, const QString& label) {
    const QWidget* field = fieldBeside(dialog, label);
    return field->metaObject()->userProperty().read(field).toString();
}

t_boxAnswerer::t_boxAnswerer(QMessageBox::StandardButton answer) {
    // A modal box holds up the test in its own event loop, where this timer still fires.
    QObject::connect(&_timer, &QTimer::timeout, [this, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            _texts << box->text();
            box->button(answer)->click();
        }
    });
    _timer.start(1);
}
