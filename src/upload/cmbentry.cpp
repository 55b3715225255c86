#include "upload/cmbentry.h"

#include "support/numbertext.h"

#include <QStringList>

namespace {

constexpr int kFields = 3;

} // namespace

t_cmbEntry t_cmbEntry::fromString(const QString& text) {
    // The window ends each field with a blank, and writes an empty cell as an empty field: the name
    // and the weight may be left empty, as the combination has always taken them.
    QStringList fields = text.split(' ');
    while (fields.size() > kFields && fields.back().isEmpty()) {
        fields.removeLast();
    }
    if (fields.size() != kFields) {
        auto given = fields.size(); // as the user sees them, without the blanks at the end
        while (given > 0 && fields[given - 1].isEmpty()) {
            --given;
        }
        return {.problem = QString("%1 field%2 instead of %3")
                               .arg(given)
                               .arg(given == 1 ? "" : "s")
                               .arg(kFields)};
    }
    if (fields[0].isEmpty()) {
        return {.problem = "no mountpoint given"};
    }
    std::optional<double> weight = 1.0; // all centres count alike, whatever their weights
    if (!fields[2].isEmpty()) {
        weight = parseDouble(fields[2].toStdString());
    }
    if (!weight || *weight <= 0.0) {
        return {.problem = "the weight is not a number above 0"};
    }
    return {.mountpoint = fields[0], .name = fields[1], .weight = *weight};
}
