/*
 * Builds the pages for watching the streams: one for notes about outages, one for logging
 * latencies and message types. Both follow the same plan, in which the field at the top decides
 * whether the rest can be edited. The constructor first adds the fields and then states that rule
 * with enableWhenSet, which refers to them by their keys.
 */
#include "gui/pages/monitorpages.h"

t_outagesPage::t_outagesPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Outages", "Failure and recovery reports, advisory notes.") {
    addRow("Observation rate");
    addComboBox(
        {.key = "obsRate",
         .width = 9,
         .help =
             "Roughly how often observations are expected in the streams. RUX needs "
             "this to tell corrupted content, of which it informs you by advisory notes. Outages "
             "are noted even when it is empty, but it must be set to change the fields below."});
    addRow("Failure threshold");
    addSpinBox({1, " min"},
               {.key = "adviseFail",
                .width = 9,
                .help = "An advisory note is issued when no observations, or only corrupted ones, "
                        "have arrived for this long. 15 minutes are recommended; 0 reports every "
                        "failure at once."});
    addRow("Recovery threshold");
    addSpinBox({1, " min"},
               {.key = "adviseReco",
                .width = 9,
                .help = "After a failure, an advisory note is issued when valid observations have "
                        "been arriving again for this long. About 5 minutes are recommended; 0 "
                        "reports every recovery at once."});
    addRow("Script (full path)");
    // A path can be long, so this field has a span to the edge where the short ones have a width.
    addLineEdit({.key = "adviseScript",
                 .span = kToEdge,
                 .help = "A script that is started for each advisory note, for example to mail it "
                         "to you. Its arguments are the mountpoint and the event: the begin or end "
                         "of an outage or of corrupted data. Leave it empty for no script."});

    // Leaving obsRate empty locks the thresholds and the script. obsRate itself must not be in the
    // second list, or it could not be chosen again once it was empty.
    enableWhenSet({"obsRate"}, {"adviseFail", "adviseReco", "adviseScript"});
}

t_miscellaneousPage::t_miscellaneousPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Miscellaneous",
                     "Log latencies or scan RTCM streams for numbers of message types and antenna "
                     "information.") {
    addRow("Mountpoint");
    // One mountpoint serves both options. ALL is text like any name, so it counts as set and the
    // rule at the end needs no special case for it.
    addLineEdit({.key = "miscMount",
                 .width = 15,
                 .help = "The mountpoint of the stream to which the two options below apply. ALL "
                         "applies them to every stream, an empty field to none."});
    addRow("Log latency");
    addComboBox({.key = "perfIntr",
                 .width = 9,
                 .help = "At the end of each such interval, the mean latency of the stream is "
                         "logged with the numbers of epochs and gaps. The clock of this host must "
                         "be synchronized. Leave it empty to log no latencies."});
    addRow("Scan RTCM");
    addCheckBox(
        {.key = "scanRTCM",
         .help = "Tick to log the numbers of the RTCM message types that arrive, and the "
                 "coordinates, height and descriptor of the antenna. For streams with multiple "
                 "signal messages (MSM), the RINEX version 3 observation types are logged too."});

    // The two options act on the stream named above, so without a mountpoint there is nothing for
    // them to work on.
    enableWhenSet({"miscMount"}, {"perfIntr", "scanRTCM"});
}
