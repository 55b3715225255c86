#pragma once

#include "gui/addstreamdialog.h"

class QLineEdit;

/// The form for one stream that comes from a port and not from a broadcaster.
class t_portDialog : public t_addStreamDialog {
public:
    /// Emits the entry, or after a warning none, and closes.
    void accept() override;

protected:
    /// `inputKind` is the entry's last token.
    t_portDialog(QWidget* parent, const QString& title, QString inputKind);

    // Fields fill the form from left to right, two to a row. Widths are in letters; 0 is no limit.
    QLineEdit* addLineEdit(const QString& label, int width, const QString& help);
    QComboBox* addComboBox(const QString& label, int width, const QStringList& items,
                           const QString& current, const QString& help);
    /// Mountpoint, format, latitude and longitude, from the start of a row.
    void addStreamFields(int mountpointWidth);
    /// Call it after the last field.
    void arrangeFields();

private:
    /// What stands between the URL's "//" and its path.
    virtual QString address() const = 0;
    void addNext(const QString& label, QWidget* field, int width, const QString& help);

    QString _inputKind;
    QGridLayout* _grid;
    int _numCells = 0;
    QList<QLineEdit*> _lineEdits;
    QLineEdit* _mountpoint = nullptr;
    QLineEdit* _format = nullptr;
    QLineEdit* _latitude = nullptr;
    QLineEdit* _longitude = nullptr;
};
