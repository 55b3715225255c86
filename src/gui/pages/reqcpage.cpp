#include "gui/pages/reqcpage.h"

#include "gui/dialog.h"
#include "reqc/reqcdlg.h"

#include <QGridLayout>
#include <QPushButton>

t_reqcPage::t_reqcPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "RINEX Editing && QC",
                     "RINEX file editing, concatenation and quality check.") {
    addRow("Action");
    addComboBox({.key = "reqcAction",
                 .width = 15,
                 .help = "Makes Start edit and concatenate RINEX version 2 or 3 files, or check "
                         "their quality, instead of retrieving streams. Several input files are "
                         "separated by commas, and their names may hold the wildcards * and ?."});
    addCaption("");
    QPushButton* options =
        addButton("Set Edit Options", "Sets the version, the sampling, the time span and the "
                                      "header records of the edited RINEX file.");
    grid().setAlignment(options, Qt::AlignLeft);
    connect(options, &QPushButton::clicked, this, &t_reqcPage::slotReqcEditOption);

    addRow("Input files (full path)");
    addFileChooser(
        qtFileChooser::Files,
        {.key = "reqcObsFile",
         .help = "Specify the full path to an observation file in RINEX v2 or v3 format."});
    addCaption("Obs");
    addFileChooser(qtFileChooser::Files,
                   {.key = "reqcNavFile",
                    .help = "Specify the full path to a RINEX v2 or v3 navigation file."});
    addCaption("Nav");
    addRow("Output files (full path)");
    addLineEdit({.key = "reqcOutObsFile",
                 .help = "Specify the full path to a RINEX observation output file."});
    addCaption("Obs");
    addLineEdit({.key = "reqcOutNavFile",
                 .help = "Specify the full path to a RINEX navigation output file."});
    addCaption("Nav");
    addRow("");
    addLineEdit({.key = "reqcOutLogFile", .help = "Specify the full path to a logfile."});
    addCaption("Log");
    addRow("Directory for plots");
    addLineEdit({.key = "reqcPlotDir", .help = "Specify the directory name for saving plots."});
    stretchColumns({1, 3});
    widenCaptions({2});

    const auto editing = [&binding] { return binding.text("reqcAction") == "Edit/Concatenate"; };
    enableWhenSet({"reqcAction"}, {"reqcObsFile", "reqcNavFile", "reqcOutLogFile"});
    binding.enableWhen(editing, options);
    binding.enableWhen(editing, {"reqcOutObsFile", "reqcOutNavFile"});
    binding.enableWhen([&binding] { return binding.text("reqcAction") == "Analyze"; },
                       {"reqcPlotDir"});
}

void t_reqcPage::slotReqcEditOption() {
    reqcDlg dialog(window());
    dialog.move(window()->pos() + kDialogOffset);
    dialog.exec();
}
