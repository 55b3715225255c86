/*
 * Builds the two settings pages for precise point positioning and decides which of their fields
 * can be edited. The constructors call one method for each group of rows, whose order is the order
 * on the page, and last of all a method with the greying rules. On the second page these rules all
 * build on canPosition or hasReference, which look at the mode, the mountpoints and the marker
 * coordinates. Those fields are on the first page, so both pages have to work on the same binding.
 */
#include "gui/pages/ppppages.h"

namespace {

// These texts are compared with the value of pppSPP, so they have to match the choices of that
// combo box letter for letter. A difference gives no message; the greying rules just go wrong.
constexpr const char* kRealTimePpp = "Realtime-PPP";
constexpr const char* kRealTimeSpp = "Realtime-SPP";
constexpr const char* kPostProcessing = "Post-Processing";

bool modeIs(const t_settingsBinding& fields, const char* mode) {
    return fields.text("pppSPP") == mode;
}

/// Whether the mode has the input that it needs.
bool canPosition(const t_settingsBinding& fields) {
    // In Realtime-PPP with pppMount filled in and pppCorrMount empty, both sides of the inner "or"
    // are false, so the streams do not suffice. In Realtime-SPP the same input does, because
    // single point positioning needs no corrections.
    const bool hasStreams =
        fields.isSet("pppMount") && (fields.isSet("pppCorrMount") || modeIs(fields, kRealTimeSpp));
    // The mode is tested on its own because two filled-in mountpoints make hasStreams true even
    // when no mode is chosen. Post-processing needs no streams, and its input files are not
    // checked here.
    return fields.isSet("pppSPP") && (hasStreams || modeIs(fields, kPostProcessing));
}

// All three coordinates must be there: with X and Y filled in but Z empty, the result is false. It
// includes canPosition, so a rule that uses it need not test that again.
bool hasReference(const t_settingsBinding& fields) {
    return canPosition(fields) && fields.isSet("pppRefCrdX") && fields.isSet("pppRefCrdY") &&
           fields.isSet("pppRefCrdZ");
}

} // namespace

t_pppInputPage::t_pppInputPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "PPP (1)", "Precise Point Positioning, Panel 1.") {
    addModeRow();
    addPositionRows();
    addOutputRow();
    addPostProcessingRows();
    // Counting the row title as column 0, fields and captions alternate: the fields are in columns
    // 1, 3 and 5 and share the spare width, the captions are in 2, 4 and 6.
    stretchColumns({1, 3, 5});
    widenCaptions({2, 4});
    addGreyingRules();
}

void t_pppInputPage::addModeRow() {
    addRow("Mode & mountpoints");
    addComboBox({.key = "pppSPP",
                 .help = "Chooses between precise point positioning (PPP) and plain single point "
                         "positioning (SPP) in real time, and post-processing. In post-processing, "
                         "an observation, a navigation and a correction file give a PPP solution; "
                         "the two RINEX files alone give a single point solution."});
    // The empty caption takes up column 2, so that pppMount lands in column 3, in line with the
    // second field of the other rows.
    addCaption("");
    addLineEdit(
        {.key = "pppMount",
         .help =
             "The mountpoint, from the Streams below, of the observations whose receiver position "
             "is estimated. PPP also needs a stream of orbit and clock corrections that refer to "
             "the satellites' antenna phase centres. If the receiver sends broadcast ephemerides "
             "rarely or not at all, add a stream that repeats them often."});
    addCaption("Obs.");
    addLineEdit({.key = "pppCorrMount",
                 .help = "The mountpoint, from the Streams below, of the orbit and clock "
                         "corrections; PPP cannot do without. INTERNAL takes the corrections that "
                         "result from the Combine Corrections page."});
    addCaption("Corr.");
}

void t_pppInputPage::addPositionRows() {
    constexpr const char* kCoordinateHelp =
        "The known position of the marker, as earth-centred coordinates X, Y and Z in metres. "
        "Displacements are shown against it, and Quick-Start sets out from it. It is meaningful "
        "for a static receiver only.";
    addRow("Marker coordinates");
    addLineEdit({.key = "pppRefCrdX", .help = kCoordinateHelp});
    addCaption("X     ");
    addLineEdit({.key = "pppRefCrdY", .help = kCoordinateHelp});
    addCaption("Y");
    addLineEdit({.key = "pppRefCrdZ", .help = kCoordinateHelp});
    addCaption("Z");

    addRow("Antenna excentricity");
    addLineEdit(
        {.key = "pppRefdN", .help = "How far the antenna is north of the marker, in metres."});
    addCaption("dN");
    addLineEdit(
        {.key = "pppRefdE", .help = "How far the antenna is east of the marker, in metres."});
    addCaption("dE");
    addLineEdit({.key = "pppRefdU", .help = "How far the antenna is above the marker, in metres."});
    addCaption("dU");
}

void t_pppInputPage::addOutputRow() {
    addRow("NMEA & plot output");
    addLineEdit({.key = "nmeaFile",
                 .help = "The full path of a file for the positions, as NMEA sentences."});
    addCaption("NMEA File");
    addLineEdit(
        {.key = "nmeaPort",
         .help = "The IP port of this host on which the positions are served as NMEA sentences."});
    addCaption("NMEA Port");
    addCheckBox({.key = "pppPlotCoordinates",
                 .help = "Tick to see the displacements north (red), east (green) and up (blue) of "
                         "the latest 5 minutes in the PPP Plot tab. They refer to the marker "
                         "coordinates if you give them, and otherwise to the first estimated "
                         "position. This is meaningful for a static receiver."},
                Qt::AlignRight);
    addCaption("PPP Plot");
}

void t_pppInputPage::addPostProcessingRows() {
    addRow("Post-processing");
    addFileChooser(qtFileChooser::File,
                   {.key = "postObsFile",
                    .help = "The full path of the observation file, in RINEX version 2 or 3."});
    addCaption("Obs    ");
    addFileChooser(qtFileChooser::File,
                   {.key = "postNavFile",
                    .help = "The full path of the navigation file, in RINEX version 2 or 3."});
    addCaption("Nav   ");

    // The empty title makes this a second line of the same group, with its two pairs below those
    // of the first.
    addRow("");
    addFileChooser(qtFileChooser::File,
                   {.key = "postCorrFile",
                    .help = "The full path of a correction file, as saved earlier by RUX through "
                            "the Broadcast Corrections page."});
    addCaption("Corr");
    addLineEdit({.key = "postOutFile",
                 .help = "The full path of the file for the results of post-processing."});
    addCaption("Log (full path)");
}

void t_pppInputPage::addGreyingRules() {
    // f refers to the binding itself, so the conditions that capture it stay valid after this
    // method returns, for as long as the binding lives. They are handed over as functions, not as
    // results, so that they can be evaluated anew when a field changes.
    t_settingsBinding& f = fields();
    // isSet keeps the field grey while no mode is chosen. The second test alone would let that
    // through, since an empty mode is not Post-Processing either.
    f.enableWhen([&f] { return f.isSet("pppSPP") && !modeIs(f, kPostProcessing); }, {"pppMount"});
    f.enableWhen([&f] { return modeIs(f, kRealTimePpp); }, {"pppCorrMount"});
    // canPosition reads pppMount and pppCorrMount, so neither may be in this list: a field that
    // stays grey until it is filled in could never be filled in.
    f.enableWhen([&f] { return canPosition(f); },
                 {"pppRefCrdX", "pppRefCrdY", "pppRefCrdZ", "pppRefdN", "pppRefdE", "pppRefdU",
                  "nmeaFile", "nmeaPort", "pppPlotCoordinates"});
    f.enableWhen([&f] { return modeIs(f, kPostProcessing); },
                 {"postObsFile", "postNavFile", "postCorrFile", "postOutFile"});
}

t_pppModelPage::t_pppModelPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "PPP (2)", "Precise Point Positioning, Panel 2.") {
    addAntennaRow();
    addBasicsRows();
    addSigmaRows();
    // Here the captions take the spare width, not the fields as on the first page: four pairs fill
    // columns 1 to 8, with the captions in the even ones.
    stretchColumns({2, 4, 6, 8});
    addGreyingRules();
}

void t_pppModelPage::addAntennaRow() {
    addRow("Antennas");
    // A span of 3 lines this row up with the four pairs of the rows below: the chooser covers
    // columns 1 to 3 with its caption in 4, and the antenna name covers 5 to 7 with its caption in
    // 8.
    addFileChooser(
        qtFileChooser::File,
        {.key = "pppAntex",
         .span = 3,
         .help =
             "The full path of an ANTEX file with the absolute phase centre corrections of "
             "satellite and receiver antennas. It is needed to correct observations for antenna "
             "phase centre offsets and variations. Leave it empty for no such correction."});
    addCaption("ANTEX File");
    addLineEdit(
        {.key = "pppAntenna",
         .span = 3,
         .help = "The name of the receiver's antenna as the ANTEX file has it: always 20 "
                 "characters, so pad a shorter name with blanks. The observations are corrected "
                 "for the offset of its phase centre only. Leave it empty for no correction."});
    addCaption("Antenna Name");
}

void t_pppModelPage::addBasicsRows() {
    addRow("Basics");
    addSwitch("pppUsePhase", "Use phase obs",
              "Tick to use the ionosphere-free combination of the phase observations (L3) as well "
              "as that of the code observations (P3).");
    addSwitch("pppEstTropo", "Estimate tropo",
              "Tick to estimate the tropospheric delay together with the coordinates.");
    addSwitch(
        "pppGLONASS", "Use GLONASS",
        "Tick to use GLONASS as well as GPS. This also holds for the combination of corrections.");
    addSwitch("pppGalileo", "Use Galileo     ", "Tick to use Galileo as well as GPS.");

    addRow("Basics cont'd");
    addNumber("pppSync", "Sync Corr (sec)     ",
              "With 0 or an empty field, each epoch is processed as it arrives, with the clock "
              "corrections that are there. With a number of seconds such as 5, epochs are held "
              "back until there are clock corrections no older than that.");
    addNumber("pppAverage", "Averaging (min)",
              "The length in minutes of a sliding window over which mean positions are put out. "
              "Leave it empty for none.");
    addNumber("pppQuickStart", "Quick-Start (sec)    ",
              "The length in seconds of a start-up period in which the solution is held to the "
              "marker coordinates, so that the filter converges quickly. The antenna must stay on "
              "that position meanwhile. 120 is suggested; leave it empty for no Quick-Start.");
    addNumber("pppMaxSolGap", "Max Sol. Gap (sec)",
              "After a gap between two solutions of more than this many seconds, Quick-Start "
              "begins again. This is for a static receiver; 60 is suggested. Leave it empty never "
              "to begin again.");

    // The four numbers above fill columns 1 to 8, so the fifth starts a row of its own.
    addRow("Basics cont'd");
    addNumber("pppAudioResponse", "Audio response (m)",
              "A beep sounds whenever the position is more than this many metres north, south, "
              "east or west of the marker coordinates. Leave it empty for no alarm.");
}

void t_pppModelPage::addSigmaRows() {
    addRow("Sigmas");
    addNumber("pppSigmaCode", "Code",
              "The sigma of the code observations, in metres. The higher it is, the less they "
              "contribute to the solution. 5.0 is suggested.");
    addNumber("pppSigmaPhase", "Phase",
              "The sigma of the phase observations, in metres. 0.02 is suggested.");

    addRow("Sigmas cont'd");
    addNumber("pppSigCrd0", "XYZ Init ",
              "The sigma of the initial coordinates, in metres. 100.0 is suggested, and far less, "
              "such as 0.01, for a Quick-Start from a well known position.");
    addNumber("pppSigCrdP", "XYZ White Noise    ",
              "The sigma of the white noise of the estimated coordinates, in metres. 100.0 is "
              "suggested for a moving receiver.");
    addNumber("pppSigTrp0", "Tropo Init        ",
              "The sigma of the tropospheric delay that the a priori model gives, in metres. 0.1 "
              "is suggested.");
    addNumber("pppSigTrpP", "Tropo White Noise",
              "The sigma of the variation of the tropospheric delay, in metres per second. 3e-6 is "
              "suggested, which with 1 Hz data allows about 0.01 m an hour.");
}

// The ANTEX file and the GLONASS switch are never greyed: the combination uses them too.
void t_pppModelPage::addGreyingRules() {
    t_settingsBinding& f = fields();
    f.enableWhen([&f] { return canPosition(f); }, {"pppUsePhase", "pppEstTropo", "pppGalileo",
                                                   "pppSigmaCode", "pppSigCrd0", "pppSigCrdP"});
    f.enableWhen([&f] { return canPosition(f) && f.isSet("pppAntex"); }, {"pppAntenna"});
    // Only Realtime-PPP depends on a stream of corrections that epochs could wait for; in the
    // other two modes this field stays grey.
    f.enableWhen([&f] { return canPosition(f) && modeIs(f, kRealTimePpp); }, {"pppSync"});
    // With pppUsePhase off, pppSigmaPhase is grey while pppSigmaCode, which depends on canPosition
    // alone, can still be edited.
    f.enableWhen([&f] { return canPosition(f) && f.isTicked("pppUsePhase"); }, {"pppSigmaPhase"});
    f.enableWhen([&f] { return canPosition(f) && f.isTicked("pppEstTropo"); },
                 {"pppSigTrp0", "pppSigTrpP"});
    f.enableWhen([&f] { return hasReference(f); }, {"pppAverage", "pppQuickStart"});
    // A new Quick-Start after a gap needs a Quick-Start length, so pppMaxSolGap asks for
    // pppQuickStart on top of the coordinates.
    f.enableWhen([&f] { return hasReference(f) && f.isSet("pppQuickStart"); },
                 {"pppMaxSolGap", "pppAudioResponse"});
}

void t_pppModelPage::addSwitch(const char* key, const QString& caption, const char* help) {
    addCheckBox({.key = key, .help = help}, Qt::AlignRight);
    addCaption(caption);
}

// Adds a field and its caption as one pair of columns, as addSwitch does. The field takes text, so
// it can be left empty, which many of the help texts give a meaning of its own.
void t_pppModelPage::addNumber(const char* key, const QString& caption, const char* help) {
    addLineEdit({.key = key, .width = 6, .help = help});
    addCaption(caption);
}
