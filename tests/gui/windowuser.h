#pragma once

#include "gui/ruxwindow.h"

#include <deque>
#include <functional>

class QTableWidget;

/// Opens the main window and works it with clicks and keys.
class t_windowUser {
public:
    t_windowUser();

    ruxWindow& window() { return _window; }
    template <class Widget = QWidget>
    Widget& field(const QString& key) {
        return *_window.findChild<Widget*>(key);
    }
    QAction& action(const QString& text);
    QString log();

    /// Clicks the button of the tool bar or of a page.
    void click(const QString& text) { click(_window, text); }
    static void click(QWidget& parent, const QString& text);
    /// Replaces the text of a field.
    static void type(QWidget& field, const QString& text);
    static void clickCell(QTableWidget& table, int row, int column,
                          Qt::KeyboardModifiers modifiers = {});
    /// Double-clicks a cell and types. Its editor stays open; false if the cell has none.
    static bool typeIntoCell(QTableWidget& table, int row, int column, const QString& text);

    /// Adds the streams of a loopback caster through the dialogs; `choose` clicks their rows.
    void addFromCaster(int port, const QString& name, const QString& password,
                       const std::function<void(QTableWidget&)>& choose);

    // What to do with the modal windows to come, in their order. Any other fails the test.
    void expectDialog(std::function<void(QWidget&)> use);
    void expectQuestion(const QString& text, const QString& answer);
    bool sawAllDialogs() const { return _expected.empty(); }

private:
    void serveDialog();

    ruxWindow _window;
    std::deque<std::function<void(QWidget&)>> _expected;
    QWidget* _inUse = nullptr;
};
