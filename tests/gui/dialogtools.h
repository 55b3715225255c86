#pragma once

// Working a dialog as its user does: by the texts that it shows.

#include <QMessageBox>
#include <QTimer>

class QPushButton;

QPushButton* buttonOf(const QWidget& dialog, const QString& text);
/// Types into the line edit, or the combo box, to the right of a label.
void fillIn(const QWidget& dialog, const QString& label, const QString& text);
QString textBeside(const QWidget& dialog, const QString& label);

/// While it lives, it answers every message box and keeps its text.
class t_boxAnswerer {
public:
    explicit t_boxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);

    const QStringList& texts() const { return _texts; }

private:
    QTimer _timer;
    QStringList _texts;
};
