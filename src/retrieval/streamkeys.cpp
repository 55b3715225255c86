/*
 * Gathers from the settings the streams that other functions depend on, each with what is lost
 * without it. Values that name no single stream become an empty name, and an empty name keeps a
 * key out of the list.
 */
#include "retrieval/streamkeys.h"

#include "app/ruxsettings.h"
#include "upload/cmbentry.h"

QString t_streamKey::subject() const {
    return key.contains(' ') ? key + ": " + name : key + ' ' + name;
}

std::vector<t_streamKey> streamKeys() {
    const ruxSettings settings;
    // A replay neither monitors its streams nor writes to the serial port, and PPP uses
    // corrections only as Realtime-PPP.
    const bool positions = !settings.text("pppMount").isEmpty();
    // Without a pppMount there is no PPP to use corrections, so a replay then has nothing to
    // complain of, whatever pppSPP says.
    const bool usesCorrections = positions && settings.text("pppSPP") == "Realtime-PPP";
    const bool scans = settings.isTicked("scanRTCM");
    const QString corrMount = settings.text("pppCorrMount");
    const QString miscMount = settings.text("miscMount");
    const t_streamKey keys[] = {
        {"pppMount", settings.text("pppMount"), "no PPP", "PPP gave no position"},
        {"serialMountPoint", settings.text("serialMountPoint"), "nothing goes to the serial port",
         ""},
        {"miscMount", miscMount == "ALL" ? QString() : miscMount, "no stream is monitored",
         scans ? "The scan listed nothing" : ""},
    };
    std::vector<t_streamKey> named;
    for (const t_streamKey& key : keys) {
        if (!key.name.isEmpty()) {
            named.push_back(key);
        }
    }
    const QStringList rows = settings.list("combineStreams");
    for (int row = 0; row < rows.size(); ++row) {
        if (const t_cmbEntry centre = t_cmbEntry::fromString(rows[row]);
            centre.problem.isEmpty() && !centre.mountpoint.isEmpty()) {
            // The number is the place in the setting, with unusable rows counted: if row 1 is
            // skipped, the next is still called row 2.
            named.push_back({QString("combineStreams row %1").arg(row + 1), centre.mountpoint,
                             "not combined", "Not combined"});
        }
    }
    // Added after the loop over the fixed keys, so it needs its own test for an empty name.
    const t_streamKey corrections = {
        "pppCorrMount", corrMount == "INTERNAL" ? QString() : corrMount, "PPP gets no corrections",
        usesCorrections ? "PPP got no corrections" : ""};
    if (!corrections.name.isEmpty()) {
        named.push_back(corrections);
    }
    return named;
}
