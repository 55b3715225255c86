/*
 * Plays a person at the main window by finding widgets through their visible text or object name
 * and sending them synthetic clicks and keys. Answers to modal dialogs are queued before the click
 * that opens them, since that click may not return while a dialog is open. A timer started by the
 * constructor re-arms itself every 5 ms, takes the active modal widget, hands it to the callback
 * at the front of the queue and then hides it.
 */
#include "tests/gui/windowuser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

QString withoutMnemonic(QString text) {
    return text.remove('&');
}

/// Brings the widget's page to the front.
void reveal(QWidget& widget) {
    // For a widget in a dialog, window() is that dialog, so without tabs of this name in it
    // nothing changes.
    if (auto* pages = widget.window()->findChild<QTabWidget*>("startTab")) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i)->isAncestorOf(&widget)) {
                pages->setCurrentIndex(i);
            }
        }
    }
}

QPoint cellCentre(QTableWidget& table, int row, int column) {
    const QModelIndex cell = table.model()->index(row, column);
    reveal(table);
    // Scrolling must come before visualRect, which gives the place in the viewport as it is
    // scrolled now. Clicks at this point therefore go to viewport(), not to the table.
    table.scrollTo(cell);
    return table.visualRect(cell).center();
}

QWidget& fieldBeside(QWidget& dialog, const QString& text) {
    const auto* grid = dialog.findChild<QGridLayout*>();
    for (int i = 0; i < grid->count(); ++i) {
        const auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
        if (label && label->text().trimmed() == text) {
            // The field must have been added to the grid right after its label, since items count
            // in the order of insertion, not by row and column.
            return *grid->itemAt(i + 1)->widget();
        }
    }
    throw std::invalid_argument("no label " + text.toStdString());
}

} // namespace

t_windowUser::t_windowUser() {
    _window.show();
    serveDialog();
}

QAction& t_windowUser::action(const QString& text) {
    for (QAction* action : _window.findChildren<QAction*>()) {
        if (withoutMnemonic(action->text()) == withoutMnemonic(text)) {
            return *action;
        }
    }
    throw std::invalid_argument("no action " + text.toStdString());
}

QString t_windowUser::log() {
    return field<QTextBrowser>("log").toPlainText();
}

void t_windowUser::click(QWidget& parent, const QString& text) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        // Here only the button's own text loses its mnemonic, so callers pass the text without
        // '&'.
        if (withoutMnemonic(button->text()) == text) {
            reveal(*button);
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

void t_windowUser::type(QWidget& field, const QString& text) {
    reveal(field);
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
}

void t_windowUser::clickCell(QTableWidget& table, int row, int column,
                             Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(table.viewport(), Qt::LeftButton, modifiers, cellCentre(table, row, column));
}

bool t_windowUser::typeIntoCell(QTableWidget& table, int row, int column, const QString& text) {
    clickCell(table, row, column);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, row, column));
    QWidget* editor = table.cellWidget(row, column);
    if (editor) {
        type(*editor, text);
    }
    return editor != nullptr;
}

void t_windowUser::addFromCaster(int port, const QString& name, const QString& password,
                                 const std::function<void(QTableWidget&)>& choose) {
    // Both expectations are queued before the final click, in the order the dialogs open. The
    // second callback holds the parameters by reference, so it must have run by the time this
    // method returns.
    expectQuestion("Add stream(s) coming from:", "Caster");
    expectDialog([&](QWidget& dialog) {
        type(fieldBeside(dialog, "Caster host"), "127.0.0.1");
        type(fieldBeside(dialog, "Caster port"), QString::number(port));
        type(fieldBeside(dialog, "User"), name);
        type(fieldBeside(dialog, "Password"), password);
        QFocusEvent leaving(QEvent::FocusOut); // masks the password again
        QApplication::sendEvent(&fieldBeside(dialog, "Password"), &leaving);
        click(dialog, "Get table");
        choose(*dialog.findChild<QTableWidget*>());
        click(dialog, "Select");
        click(dialog, "Close");
    });
    click("Add Stream");
}

void t_windowUser::expectDialog(std::function<void(QWidget&)> use) {
    _expected.push_back(std::move(use));
}

void t_windowUser::expectQuestion(const QString& text, const QString& answer) {
    expectDialog([text, answer](QWidget& box) {
        EXPECT_EQ(dynamic_cast<QMessageBox&>(box).text().toStdString(), text.toStdString());
        click(box, answer);
    });
}

void t_windowUser::serveDialog() {
    // Armed first, since using one dialog may open the next.
    QTimer::singleShot(5, &_window, [this] { serveDialog(); });

    QWidget* dialog = QApplication::activeModalWidget();
    // A dialog whose callback is still running can be found again while events are processed; it
    // must not use up a second expectation.
    if (!dialog || dialog == _inUse) {
        return;
    }
    if (_expected.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog->windowTitle().toStdString();
    } else {
        // Taken off the queue before it runs, because a nested call must find the next expectation
        // at the front. The nested call puts the outer dialog back into _inUse when it is done.
        const auto use = std::move(_expected.front());
        _expected.pop_front();
        QWidget* outer = std::exchange(_inUse, dialog);
        use(*dialog);
        _inUse = outer;
    }
    // Hiding a QDialog ends its exec(), so an unexpected dialog fails the test without blocking
    // it.
    dialog->hide();
}
