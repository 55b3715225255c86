/*
 * Reads one row of the upload table, or tells why it cannot be used. fromString() checks the
 * number of fields first, since it then accesses them by index, and goes on through port,
 * reference system, centre of mass and the three numbers until the first problem. readPort() also
 * serves targets that do not come from a row.
 */
#include "upload/uploadentry.h"

#include "support/numbertext.h"

#include <optional>

namespace {

// The values are positions in the row, so their order is the format of the stored setting.
// kFields, the last, is their number, 11.
enum e_field {
    kHost,
    kPort,
    kMountpoint,
    kPassword,
    kSystem,
    kCentreOfMass,
    kSp3File,
    kClockFile,
    kProviderID,
    kSolutionID,
    kIodSSR,
    kFields
};
// kSp3File is 6, so the shortest row has 7 fields.
constexpr int kMinFields = kSp3File + 1;
/// The window also writes the column of the byte counter, and a comma after each column.
constexpr int kMaxFields = kFields + 2;

constexpr int kMaxProviderID = 65535; // 16 bits
constexpr int kMax4Bits = 15;

/// A field that an older row lacks, or that is left empty, is 0.
std::optional<int> readNumber(const QString& field, int maximum) {
    if (field.trimmed().isEmpty()) {
        return 0;
    }
    const std::optional<int> number = parseInt(field.toStdString());
    // A number outside the range is refused like text that is no number, and not cut to the limit.
    return number && *number >= 0 && *number <= maximum ? number : std::nullopt;
}

} // namespace

std::string readPort(t_uploadTarget& target, const QString& portText) {
    if (!target.isSet()) {
        return {};
    }
    if (target.host.trimmed().isEmpty()) {
        return "no host given";
    }
    const std::string text = portText.trimmed().toStdString();
    std::string problem = portTextProblem(text);
    // After a problem the port is 0, so no port from an earlier call remains.
    target.port = problem.empty() ? parseInt(text).value_or(0) : 0;
    return problem;
}

const QStringList& t_uploadEntry::systems() {
    // The empty name must stay first, because the error message in fromString() skips the first
    // element.
    static const QStringList names = {"",      "IGS08",    "ETRF2000",   "NAD83",
                                      "GDA94", "SIRGAS95", "SIRGAS2000", "Custom"};
    return names;
}

t_uploadEntry t_uploadEntry::fromString(const QString& text) {
    const QStringList fields = text.split(',');
    t_uploadEntry entry;
    if (fields.size() < kMinFields || fields.size() > kMaxFields) {
        entry.problem = QString("%1 field%2 instead of %3")
                            .arg(fields.size())
                            .arg(fields.size() == 1 ? "" : "s")
                            .arg(kFields);
        return entry;
    }
    entry.target = {fields[kHost], 0, fields[kMountpoint], fields[kPassword]};
    entry.system = fields[kSystem];
    entry.sp3FileName = fields[kSp3File];
    // value() gives an empty string past the end of a shorter row, where an index would be out of
    // range. The fields read by index lie within the checked minimum.
    entry.clockFileName = fields.value(kClockFile);

    const auto fail = [&entry](const QString& problem) {
        entry.problem = problem;
        return entry;
    };
    // A row without a mountpoint passes here with port 0: it has no upload, but can still write
    // its files.
    if (const std::string problem = readPort(entry.target, fields[kPort]); !problem.empty()) {
        return fail(QString::fromStdString(problem));
    }
    // The name is compared as it stands, so one with a space before it is refused.
    if (!systems().contains(entry.system)) {
        return fail("the system is none of " + systems().mid(1).join(", "));
    }
    if (const QString centreOfMass = fields[kCentreOfMass].trimmed();
        centreOfMass == "2" || centreOfMass == "0" || centreOfMass.isEmpty()) {
        entry.centreOfMass = centreOfMass == "2";
    } else {
        return fail("CoM is not 2 (ticked) or 0 (not ticked)");
    }
    const std::optional<int> providerID = readNumber(fields.value(kProviderID), kMaxProviderID);
    const std::optional<int> solutionID = readNumber(fields.value(kSolutionID), kMax4Bits);
    const std::optional<int> iodSSR = readNumber(fields.value(kIodSSR), kMax4Bits);
    if (!providerID) {
        return fail("the PID is not a whole number from 0 to 65535");
    }
    if (!solutionID) {
        return fail("the SID is not a whole number from 0 to 15");
    }
    if (!iodSSR) {
        return fail("the IOD is not a whole number from 0 to 15");
    }
    // Set after all three have passed, so the optionals are known to hold values.
    entry.providerID = *providerID;
    entry.solutionID = *solutionID;
    entry.iodSSR = *iodSSR;
    return entry;
}
