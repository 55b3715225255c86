#include "gui/pages/uploadpages.h"

#include "gui/pages/uploadtable.h"
#include "gui/ruxbytescounter.h"
#include "gui/ruxcustomtrafo.h"

#include <QLineEdit>
#include <QPushButton>

t_uploadCorrectionsPage::t_uploadCorrectionsPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Upload Corrections",
                     "Upload RTCMv3 Broadcast Corrections to caster."),
      _table(new t_uploadTable) {
    binding.bind("uploadMountpointsOut", _table);
    addPanelRow(_table);

    addRow();
    connect(addButton("Add Row", "Adds a row to the table of uploads."), &QPushButton::clicked,
            _table, &t_uploadTable::slotAddUploadRow);
    connect(addButton("Del Row", "Deletes the highlighted rows from the table of uploads."),
            &QPushButton::clicked, _table, &t_uploadTable::removeSelectedRows);
    addLabel("Interval");
    addComboBox({.key = "uploadIntr", .help = "The time span of each SP3 and clock RINEX file."});
    addLabel("     Sampling:    Orb");
    addSpinBox({5, " sec"},
               {.key = "uploadSamplRtcmEphCorr",
                .help = "The interval between the uploaded orbit corrections. With 0, all orbit "
                        "and clock corrections are uploaded together, in combined messages."});
    addLabel("SP3");
    addSpinBox({1, " min"},
               {.key = "uploadSamplSp3",
                .help = "The interval between the epochs in the SP3 files. 0 stores every epoch."});
    addLabel("RNX");
    addSpinBox(
        {5, " sec"},
        {.key = "uploadSamplClkRnx",
         .help =
             "The interval between the epochs in the clock RINEX files. 0 stores every epoch."});
    connect(addButton("Custom Trafo", "Sets your own 14-parameter Helmert transformation, which is "
                                      "used for uploads whose System is Custom."),
            &QPushButton::clicked, this, &t_uploadCorrectionsPage::slotSetUploadTrafo);
    stretchColumns({2, 4});

    enableWhenSet({"uploadMountpointsOut"},
                  {"uploadIntr", "uploadSamplRtcmEphCorr", "uploadSamplSp3", "uploadSamplClkRnx"});
}

void t_uploadCorrectionsPage::slotSetUploadTrafo() {
    ruxCustomTrafo(window()).exec();
}

t_uploadEphemerisPage::t_uploadEphemerisPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Upload Ephemeris",
                     "Upload concatenated RTCMv3 Broadcast Ephemeris to caster."),
      _uploadEphBytesCounter(new ruxBytesCounter) {
    addRow("Host");
    addLineEdit({.key = "uploadEphHost",
                 .span = 3,
                 .help = "The host name or address of an NTRIP broadcaster to which the broadcast "
                         "ephemerides of all streams are uploaded, as one stream in RTCM version "
                         "3. Leave it empty for no upload."});
    addLabel("  Port");
    addLineEdit({.key = "uploadEphPort",
                 .width = 9,
                 .help = "The port of the broadcaster. Without one nothing is uploaded."});
    addRow("Mountpoint           ");
    addLineEdit({.key = "uploadEphMountpoint",
                 .width = 12,
                 .help = "The mountpoint under which the broadcaster offers the stream."});
    addLabel("          Password");
    addLineEdit({.key = "uploadEphPassword",
                 .width = 9,
                 .help = "The upload password that protects the mountpoint."})
        ->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    addRow("Sampling");
    addSpinBox({5, " sec"}, {.key = "uploadEphSample",
                             .width = 9,
                             .help = "The interval at which a complete set of broadcast "
                                     "ephemerides is uploaded; 5 sec by default."});
    addRow("Uploaded");
    _uploadEphBytesCounter->setWhatsThis("The amount of data uploaded through this stream.");
    addWidget(_uploadEphBytesCounter);

    enableWhenSet({"uploadEphHost"},
                  {"uploadEphPort", "uploadEphMountpoint", "uploadEphPassword", "uploadEphSample"});
}
