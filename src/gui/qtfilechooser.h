#pragma once

#include <QWidget>

class QLineEdit;

/// A field for file or directory names, with a button that opens the file dialog.
class qtFileChooser : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setMode)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged USER true)

public:
    enum Mode { File, Files, Directory };
    Q_ENUM(Mode)

    explicit qtFileChooser(QWidget* parent = nullptr, Mode mode = File);

    /// Several names are joined by commas.
    QString fileName() const;
    Mode mode() const { return _mode; }

public slots:
    void setFileName(const QString& fileName);
    void setMode(Mode mode) { _mode = mode; }

signals:
    void fileNameChanged(const QString& fileName);

private:
    void chooseFile();

    Mode _mode;
    QLineEdit* _lineEdit;
};
