#include "gui/qtfilechooser.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

qtFileChooser::qtFileChooser(QWidget* parent, Mode mode)
    : QWidget(parent), _mode(mode), _lineEdit(new QLineEdit(this)) {
    auto* button = new QPushButton("...", this);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(" ... "));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(_lineEdit);
    layout->addWidget(button);
    setFocusProxy(_lineEdit);

    connect(_lineEdit, &QLineEdit::textChanged, this, &qtFileChooser::fileNameChanged);
    connect(button, &QPushButton::clicked, this, &qtFileChooser::chooseFile);
}

QString qtFileChooser::fileName() const {
    return _lineEdit->text();
}

void qtFileChooser::setFileName(const QString& fileName) {
    _lineEdit->setText(fileName);
}

void qtFileChooser::chooseFile() {
    QString choice;
    switch (_mode) {
    case File:
        choice = QFileDialog::getOpenFileName(this);
        break;
    case Files:
        choice = QFileDialog::getOpenFileNames(this).join(',');
        break;
    case Directory:
        choice = QFileDialog::getExistingDirectory(this);
        break;
    }
    if (!choice.isEmpty()) {
        setFileName(choice);
        emit fileNameChanged(choice);
    }
}
