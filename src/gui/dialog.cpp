/*
 * Gives dialogs a common layout, buttons and font-based sizes. A derived dialog makes its fields
 * and buttons first and then calls arrange or arrangeForm, which installs the layout and adds the
 * row of buttons. The help texts set on buttons and fields appear once the help button has
 * switched to What's-This mode.
 */
#include "gui/dialog.h"

#include "gui/resources.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWhatsThis>

#include <algorithm>

namespace {

constexpr QSize kMinFormSizePx(400, 150);

} // namespace

int letterWidths(const QWidget* widget, int count) {
    return count * widget->fontMetrics().horizontalAdvance('w');
}

void limitWidth(QWidget* widget, int count) {
    // A line edit scrolls its text, so it may become narrower than its size hint.
    const int needed = qobject_cast<QLineEdit*>(widget) ? 0 : widget->sizeHint().width();
    widget->setMaximumWidth(std::max(letterWidths(widget, count), needed));
}

QFont scaledFont(QFont font, double factor) {
    // QFontInfo gives a point size even for a font set in pixels, where QFont itself gives -1. The
    // result is cut: 9 points at 0.8 become 7. At least 1 remains, since Qt refuses a size of 0.
    font.setPointSize(std::max(1, static_cast<int>(QFontInfo(font).pointSize() * factor)));
    return font;
}

t_dialog::t_dialog(QWidget* parent, const QString& title) : QDialog(parent) {
    initResources();
    setWindowTitle(title);
}

QPushButton* t_dialog::makeButton(const QString& text, const std::function<void()>& action,
                                  const QString& help) {
    auto* button = new QPushButton(text, this);
    // Buttons in a QDialog are auto-default otherwise, and Enter would press the one that has the
    // focus.
    button->setAutoDefault(false);
    button->setWhatsThis(help);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QPushButton* t_dialog::makeHelpButton() {
    return makeButton("Help=Shift+F1", &QWhatsThis::enterWhatsThisMode);
}

QComboBox* t_dialog::makeComboBox(const QStringList& items, const QString& current) {
    auto* box = new QComboBox(this);
    box->addItems(items);
    box->setCurrentText(current);
    return box;
}

// To be called once for a dialog, since a widget keeps the layout it was given first.
void t_dialog::arrange(QLayout* content, std::initializer_list<QPushButton*> buttons) {
    auto* page = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    page->addLayout(content, 1);
    page->addLayout(row);

    // With no gap given, a stretch on either side centres the row; otherwise the gaps alone place
    // the buttons.
    const bool centred = std::ranges::count(buttons, kStretch) == 0;
    if (centred) {
        row->addStretch();
    }
    QPushButton* previous = nullptr;
    for (QPushButton* button : buttons) {
        if (button == kStretch) {
            row->addStretch();
            continue;
        }
        row->addWidget(button);
        // A gap does not reset the previous button, so Tab crosses it: in arrangeForm from help to
        // "Cancel" to "OK".
        if (previous) {
            setTabOrder(previous, button);
        }
        previous = button;
    }
    if (centred) {
        row->addStretch();
    }
}

void t_dialog::arrange(QWidget* content, std::initializer_list<QPushButton*> buttons) {
    auto* layout = new QVBoxLayout;
    layout->addWidget(content);
    arrange(layout, buttons);
}

void t_dialog::arrangeForm(QLayout* form) {
    QPushButton* ok = makeButton("OK", [this] { accept(); });
    ok->setDefault(true);
    arrange(form, {makeHelpButton(), kStretch, makeButton("Cancel", [this] { reject(); }), ok});
    // Must follow arrange, since the size hint comes from the finished layout.
    setMinimumSize(minimumSizeHint().expandedTo(kMinFormSizePx));
}

void t_dialog::addField(QGridLayout* grid, int row, int column, const QString& label,
                        QWidget* field, const QString& help) {
    grid->addWidget(new QLabel(label), row, column, Qt::AlignRight);
    grid->addWidget(field, row, column + 1);
    // The tags make the help rich text, so a caller has to escape characters that are special
    // there.
    field->setWhatsThis("<p>" + help + "</p>");
}

// Only for a dialog created with new, since closing it deletes it. The caller must not keep a
// plain pointer beyond that.
void t_dialog::makeIndependent() {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

void t_dialog::warnIncomplete() {
    QMessageBox::warning(this, "Warning", "Incomplete settings");
}
