#include "gui/portdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kCellsPerRow = 2;
constexpr int kFieldWidth = 9;

/// A blank would shift the tokens of the entry.
bool holdsOneToken(const QLineEdit* field) {
    const QString text = field->text().simplified();
    return !text.isEmpty() && !text.contains(' ');
}

} // namespace

t_portDialog::t_portDialog(QWidget* parent, const QString& title, QString inputKind)
    : t_addStreamDialog(parent, title), _inputKind(std::move(inputKind)), _grid(new QGridLayout) {}

QLineEdit* t_portDialog::addLineEdit(const QString& label, int width, const QString& help) {
    auto* field = new QLineEdit(this);
    _lineEdits << field;
    addNext(label, field, width, help);
    return field;
}

QComboBox* t_portDialog::addComboBox(const QString& label, int width, const QStringList& items,
                                     const QString& current, const QString& help) {
    QComboBox* box = makeComboBox(items, current);
    addNext(label, box, width, help);
    return box;
}

void t_portDialog::addStreamFields(int mountpointWidth) {
    _numCells += _numCells % kCellsPerRow;
    _mountpoint = addLineEdit("Mountpoint", mountpointWidth,
                              "A name for this stream, which comes without the NTRIP protocol. A "
                              "station ID of four characters is recommended.");
    _format = addLineEdit("Format", kFieldWidth,
                          "The format of the stream: RTCM_2, RTCM_3, RTNET or ZERO.");
    _latitude = addLineEdit("Latitude", kFieldWidth,
                            "The receiver's approximate latitude in degrees, such as 45.32.");
    _longitude = addLineEdit("Longitude", kFieldWidth,
                             "The receiver's approximate longitude in degrees, such as -15.20.");
}

void t_portDialog::addNext(const QString& label, QWidget* field, int width, const QString& help) {
    if (width > 0) {
        limitWidth(field, width);
    }
    addField(_grid, _numCells / kCellsPerRow, 2 * (_numCells % kCellsPerRow), label, field, help);
    ++_numCells;
}

void t_portDialog::arrangeFields() {
    arrangeForm(_grid);
}

void t_portDialog::accept() {
    QStringList mountPoints;
    if (std::ranges::all_of(_lineEdits, holdsOneToken)) {
        for (QLineEdit* field : qAsConst(_lineEdits)) {
            field->setText(field->text().trimmed());
        }
        mountPoints << QString("//%1/%2 %3 %4 %5 no %6")
                           .arg(address(), _mountpoint->text(), _format->text(), _latitude->text(),
                                _longitude->text(), _inputKind);
    } else {
        warnIncomplete();
    }
    emit newMountPoints(mountPoints);
    QDialog::accept();
}
