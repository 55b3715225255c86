/*
 * Builds four settings pages for data that is written to files or served on ports: RINEX
 * observations, broadcast ephemerides, corrections, and decoded observations for a network engine.
 * Each constructor adds its fields row by row, with addLabel where a second field shares the row
 * of the first. It closes with enableWhenSet, whose first list names outputs and whose second list
 * names options that matter only for those outputs. An option that also serves something else has
 * to stay out of the second list.
 */
#include "gui/pages/outputpages.h"

t_observationsPage::t_observationsPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "RINEX Observations", "Saving RINEX observation files.") {
    addRow("Directory");
    // The span gives a long path the rest of the row; the short fields below have a width instead.
    addLineEdit({.key = "rnxPath",
                 .span = kToEdge,
                 .help = "The directory for the RINEX observation files, which are written for "
                         "every stream with observations. None are written when the field is empty "
                         "or the directory does not exist."});
    addRow("Interval");
    addComboBox(
        {.key = "rnxIntr", .width = 9, .help = "The time span of each RINEX observation file."});
    // There is no addRow here, so the label and the spin box continue the Interval row. The
    // leading blanks keep the label clear of the field before it.
    addLabel("  Sampling");
    addSpinBox({5, " sec"}, {.key = "rnxSampl",
                             .width = 9,
                             .help = "The interval between the epochs in the files. 0 "
                                     "stores every epoch that is received."});
    addRow("Skeleton extension");
    addLineEdit({.key = "rnxSkel",
                 .width = 5,
                 .help = "The extension of your own RINEX header skeleton files. Keep one for each "
                         "stream in the observation directory, named after the station, and its "
                         "records go into the header of each of that stream's files."});
    addRow("Script (full path)");
    addLineEdit(
        {.key = "rnxScript",
         .span = kToEdge,
         .help =
             "A script that is started whenever a RINEX observation file is complete, for example "
             "to compress, copy or upload it. Its argument is the full path of the file."});
    addRow("Version 3");
    addCheckBox({.key = "rnxV3", .help = "Tick to write RINEX version 3 instead of version 2.11."});

    // The directory is the only switch for these files, as they have no port, so every other field
    // on the page depends on it.
    enableWhenSet({"rnxPath"}, {"rnxIntr", "rnxSampl", "rnxSkel", "rnxScript", "rnxV3"});
}

t_ephemerisPage::t_ephemerisPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "RINEX Ephemeris",
                     "Saving RINEX ephemeris files and ephemeris output through IP port.") {
    addRow("Directory");
    addLineEdit({.key = "ephPath",
                 .span = kToEdge,
                 .help = "The directory for the RINEX navigation files, which gather the broadcast "
                         "ephemerides of all streams. None are written when the field is empty or "
                         "the directory does not exist."});
    addRow("Interval");
    addComboBox(
        {.key = "ephIntr", .width = 9, .help = "The time span of each RINEX navigation file."});
    addRow("Port");
    // The port is a text field because it can be left empty, which is how the output stays off; a
    // spin box would always hold a number.
    addLineEdit({.key = "outEphPort",
                 .width = 9,
                 .help = "The IP port of this host on which the broadcast ephemerides are served "
                         "as RINEX text. Entering a number switches the output on."});
    addRow("Version 3");
    addCheckBox(
        {.key = "ephV3",
         .help = "Tick to write navigation data in RINEX version 3 instead of version 2.11."});

    // The directory and the port are outputs in their own right, so both keys stand in the
    // condition.
    enableWhenSet({"ephPath", "outEphPort"}, {"ephIntr", "ephV3"});
}

t_correctionsPage::t_correctionsPage(t_settingsBinding& binding)
    : t_settingsPage(
          binding, "Broadcast Corrections",
          "Saving Broadcast Ephemeris correction files and correction output through IP port.") {
    addRow("Directory, ASCII");
    addLineEdit(
        {.key = "corrPath",
         .span = kToEdge,
         .help = "The directory for the files of orbit, clock and bias corrections, in plain text. "
                 "None are written when the field is empty or the directory does not exist."});
    addRow("Interval");
    addComboBox({.key = "corrIntr", .width = 9, .help = "The time span of each correction file."});
    addRow("Port");
    addLineEdit({.key = "corrPort",
                 .width = 9,
                 .help = "The IP port of this host on which the corrections are served as lines of "
                         "text. Entering a number switches the output on."});
    addLabel("  Wait for full corr epoch");
    addSpinBox({1, " sec"},
               {.key = "corrTime",
                .width = 9,
                .help = "How long to wait for all corrections of an epoch. Those that arrive later "
                        "are left out of the port's output. 2 to 5 seconds are recommended; 0 "
                        "passes every correction on at once."});

    // corrTime is not in the second list because the wait matters beyond this page: the Combine
    // Corrections page tells the user to set it too. Greying it here would keep it from someone
    // who combines streams but wants neither the files nor the port.
    enableWhenSet({"corrPath", "corrPort"}, {"corrIntr"});
}

t_feedEnginePage::t_feedEnginePage(t_settingsBinding& binding)
    : t_settingsPage(
          binding, "Feed Engine",
          "Output decoded observations in ASCII format to feed a real-time GNSS network engine.") {
    addRow("Port");
    addLineEdit(
        {.key = "outPort",
         .width = 9,
         .help =
             "The IP port of this host on which the observations of all streams are served in "
             "plain text, synchronized into epochs. Entering a number switches the output on."});
    addLabel("Wait for full obs epoch");
    addSpinBox({1, " sec"},
               {.key = "waitTime",
                .width = 9,
                .help = "How long to wait for the observations of an epoch from all streams. Those "
                        "that arrive later are left out of the synchronized output. 3 to 5 seconds "
                        "are recommended."});
    addRow("Sampling");
    addSpinBox({5, " sec"}, {.key = "binSampl",
                             .width = 9,
                             .help = "The interval between the epochs of the synchronized "
                                     "output. 0 sends and stores every epoch."});
    addRow("File (full path)");
    addLineEdit({.key = "outFile",
                 .span = kToEdge,
                 .help = "A file for the synchronized observations, in plain text. Mind that it "
                         "grows quickly with many streams."});
    addRow("Port (unsynchronized)");
    addLineEdit({.key = "outUPort",
                 .width = 9,
                 .help = "The IP port of this host on which every observation is served in plain "
                         "text as soon as it arrives. Entering a number switches the output on."});

    // outUPort is in neither list: its observations go out as they arrive, so there is no epoch to
    // wait for and no sampling to set. Both options belong to the synchronized output, which goes
    // to outPort and outFile.
    enableWhenSet({"outPort", "outFile"}, {"waitTime", "binSampl"});
}
