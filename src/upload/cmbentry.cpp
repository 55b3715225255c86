#include "upload/cmbentry.h"

#include "support/numbertext.h"

#include <QStringList>

namespace {

constexpr int kFields = 3;

} // namespace

t_cmbEntry t_cmbEntry::fromString(const QString& text) {
    // The window ends each field with a blank.
    const QStringList fields = text.split(' ', Qt::SkipEmptyParts);
    if (fields.size() != kFields) {
        return {.problem = QString("%1 field%2 instead of %3")
                               .arg(fields.size())
                               .arg(fields.size() == 1 ? "" : "s")
                               .arg(kFields)};
    }
    const std::optional<double> weight = parseDouble(fields[2].toStdString());
    if (!weight || *weight <= 0.0) {
        return {.problem = "the weight is not a number above 0"};
    }
    return {.mountpoint = fields[0], .name = fields[1], .weight = *weight};
}
