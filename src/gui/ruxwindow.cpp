/*
 * Builds the main window and ties settings, widgets and runs together. _fields binds the pages,
 * the streams table and the status tabs to setting keys, and _runControl starts and ends the work.
 * When a real-time run starts, slotRealTimeStarting() connects its caster and its ephemeris
 * upload; once the caster has read the mountpoints, slotMountPointsRead() reloads the table and
 * links the threads to their byte counters. Closing, closeUnasked() and the destructor all call
 * endAll() before the widgets go.
 */
#include "gui/ruxwindow.h"

#include "app/realtimerun.h"
#include "app/ruxsettings.h"
#include "gui/addstreams.h"
#include "gui/infodialogs.h"
#include "gui/pages/combinationpage.h"
#include "gui/pages/generalpages.h"
#include "gui/pages/monitorpages.h"
#include "gui/pages/outputpages.h"
#include "gui/pages/ppppages.h"
#include "gui/pages/reqcpage.h"
#include "gui/pages/serialpage.h"
#include "gui/pages/uploadpages.h"
#include "gui/pages/uploadtable.h"
#include "gui/resources.h"
#include "gui/ruxbytescounter.h"
#include "gui/ruxhlpdlg.h"
#include "gui/ruxmap_svg.h"
#include "gui/ruxtableitem.h"
#include "gui/statustabs.h"
#include "gui/streamstable.h"
#include "output/ruxcaster.h"
#include "retrieval/ruxgetthread.h"
#include "retrieval/streamlist.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"
#include "upload/ruxephuploadcaster.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>

void setUpApplicationLook() {
    const QString description = ruxSettings().text("font");
    // An empty setting, or one that QFont cannot parse, leaves the application's font as it is.
    if (QFont font; !description.isEmpty() && font.fromString(description)) {
        QApplication::setFont(font);
    }
    // The icon is read from the resources, so these are set up first.
    initResources();
    QApplication::setWindowIcon(QIcon(":ntrip-logo.png"));
}

ruxWindow::ruxWindow()
    : _runControl(this, _fields), _streams(new t_streamsTable), _statusTabs(new t_statusTabs) {
    setWindowTitle(kProgramTitle);
    CreateMenu();
    AddToolbar();

    QTabWidget* pages = createPages();
    _fields.bind("startTab", pages);
    _fields.bind("mountPoints", _streams);
    _fields.bind("statusTab", _statusTabs);

    setCentralWidget(new QWidget);
    auto* areas = new QVBoxLayout(centralWidget());
    areas->addWidget(pages);
    areas->addWidget(_streams, 1);
    areas->addWidget(_statusTabs, 1);
    setSmallestSize(85, 65);

    // This connection must stand before an automatic start, or slotRealTimeStarting() would miss
    // that run. The start comes last, when all widgets exist and are bound.
    connect(&_runControl, &t_runControl::realTimeStarting, this, &ruxWindow::slotRealTimeStarting);
    _fields.slotRuxTextChanged();
    if (ruxSettings().isTicked("autoStart")) {
        _runControl.slotStart();
    }
}

ruxWindow::~ruxWindow() {
    // Work ends first because a run signals this window and the upload page's counter. Members
    // such as _fields are destroyed before QMainWindow deletes its children, so the central widget
    // cannot be left to it.
    _runControl.endAll();
    delete takeCentralWidget(); // while the binding that its widgets signal is still there
}

QTabWidget* ruxWindow::createPages() {
    auto* tabs = new QTabWidget;
    // Returns the page in its own type, so that the two upload pages can be kept for
    // slotRealTimeStarting(). The order of the calls is the order of the tabs.
    const auto add = [tabs](auto* page) {
        tabs->addTab(page, page->title());
        return page;
    };
    add(new t_networkPage(_fields));
    add(new t_generalPage(_fields));
    add(new t_observationsPage(_fields));
    add(new t_ephemerisPage(_fields));
    add(new t_reqcPage(_fields));
    add(new t_correctionsPage(_fields));
    add(new t_feedEnginePage(_fields));
    add(new t_serialPage(_fields));
    add(new t_outagesPage(_fields));
    add(new t_miscellaneousPage(_fields));
    add(new t_pppInputPage(_fields));
    add(new t_pppModelPage(_fields));
    add(new t_combinationPage(_fields));
    _uploadCorrections = add(new t_uploadCorrectionsPage(_fields));
    _uploadEphemeris = add(new t_uploadEphemerisPage(_fields));
    return tabs;
}

void ruxWindow::CreateMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("Select &Font", this, &ruxWindow::slotFontSel)
        ->setWhatsThis("Chooses the font of all windows. Save the configuration to keep it.");
    file->addSeparator();
    file->addAction("&Save && Reread Configuration", this, &ruxWindow::slotSaveOptions)
        ->setWhatsThis("Writes all options to the configuration file. While streams are running, "
                       "changes to the list of streams take effect at once.");
    file->addSeparator();
    file->addAction("&Quit", this, &ruxWindow::close)->setWhatsThis("Stops all work and ends RUX.");

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Help Contents", [] { new ruxHlpDlg(nullptr, QUrl("qrc:/ruxhelp.html")); })
        ->setWhatsThis("Opens the manual.");
    help->addAction("&Flow Chart", [] { new ruxFlowchartDlg(nullptr); })
        ->setWhatsThis("Shows how data flow into and out of RUX.");
    help->addAction("&About " RUX_NAME, [] { new ruxAboutDlg(nullptr); })
        ->setWhatsThis("Shows the version and the purpose of RUX.");
}

void ruxWindow::AddToolbar() {
    auto* bar = new QToolBar;
    bar->setMovable(false);
    bar->toggleViewAction()->setVisible(false); // nothing could bring it back
    addToolBar(Qt::BottomToolBarArea, bar);

    bar->addAction("Add &Stream", this, &ruxWindow::slotAddMountPoints)
        ->setWhatsThis("Adds streams to those in the 'Streams' table: from an NTRIP broadcaster, a "
                       "TCP/IP port, a UDP port or a serial port.");

    _deleteStream = bar->addAction("&Delete Stream", _streams, &t_streamsTable::removeSelectedRows);
    _deleteStream->setWhatsThis("Deletes the highlighted streams from the 'Streams' table.");
    // Nothing is selected at first; slotSelectionChanged() enables the action as soon as something
    // is.
    _deleteStream->setEnabled(false);
    connect(_streams, &t_streamsTable::itemSelectionChanged, this,
            &ruxWindow::slotSelectionChanged);

    bar->addAction("&Map", this, &ruxWindow::slotMap)
        ->setWhatsThis(
            "Draws a map of the streams in the 'Streams' table. Drag a rectangle with the left "
            "mouse button to zoom in; the right button zooms out, and the middle one zooms back.");
    bar->addAction(_runControl.startAction());
    bar->addAction(_runControl.stopAction());
    bar->addWidget(new QLabel(QString(43, ' ')));
    bar->addAction("Help ?=Shift+F1", &QWhatsThis::enterWhatsThisMode)
        ->setWhatsThis("Click here, and then on any field or button, to learn what it is for.");
}

void ruxWindow::setSmallestSize(int width, int height) {
    const QSize wanted(letterWidths(this, width), letterWidths(this, height));
    // Width and height are compared separately: a wanted 850 by 650 with a hint of 900 by 600
    // gives 900 by 650.
    setMinimumSize(wanted.expandedTo(minimumSizeHint()));
}

void ruxWindow::slotFontSel() {
    bool chosen = false;
    const QFont newFont = QFontDialog::getFont(&chosen, font(), this);
    if (!chosen) {
        return;
    }
    // This changes the setting alone; the configuration file is written by slotSaveOptions().
    ruxSettings().setValue("font", newFont.toString());
    QApplication::setFont(newFont);
    // The widgets take the font, and then the layouts their sizes, by events.
    QApplication::sendPostedEvents();
    setSmallestSize(60, 80);
    resize(minimumSize());
}

bool ruxWindow::slotSaveOptions() {
    // The options must reach the settings before sync() writes them to the file.
    _runControl.saveOptions();
    return ruxSettings().sync();
}

void ruxWindow::closeUnasked() {
    // Set before close(), so that closeEvent() accepts without its question.
    _closingUnasked = true;
    _runControl.endAll();
    close();                  // which does nothing while the question of a Quit is open
    QCoreApplication::quit(); // which also leaves the event loops of open dialogs
}

void ruxWindow::closeEvent(QCloseEvent* event) {
    if (_closingUnasked) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(
        this, "Close", "Save Options?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // When saving fails the window stays, with the options and with the reason in its log.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !slotSaveOptions())) {
        event->ignore();
        return;
    }
    _runControl.endAll();
    event->accept();
}

void ruxWindow::slotAddMountPoints() {
    askForStreams(this, _fields, *_streams);
}

void ruxWindow::slotSelectionChanged() {
    _deleteStream->setEnabled(_streams->selectionModel()->hasSelection());
}

void ruxWindow::slotMap() {
    _runControl.saveOptions();
    auto* map = new t_ruxMap(this);
    // Each call builds a new map, which deletes itself when closed.
    map->setAttribute(Qt::WA_DeleteOnClose);
    map->setWindowTitle("Selected Mountpoints");
    const auto degrees = [](const QByteArray& text) {
        // A coordinate that is not a number becomes 0; the map treats a stream at 0, 0 as having
        // no place until another stream has one.
        return parseDouble(asText(text)).value_or(0.0);
    };
    for (const t_streamList::t_stream& stream : t_streamList::read(_streams->entries()).streams) {
        map->slotNewPoint(QString::fromUtf8(stream.staID), degrees(stream.mountPoint.latitude),
                          degrees(stream.mountPoint.longitude));
    }
    map->show();
}

void ruxWindow::slotRealTimeStarting(t_realTimeRun& run) {
    _statusTabs->resetPppPlot();
    _deleteStream->setEnabled(false);
    _uploadCorrections->table().numberUploads();
    // The caster and the upload belong to this run, so they are connected anew at each start.
    connect(&run.caster(), &ruxCaster::mountPointsRead, this, &ruxWindow::slotMountPointsRead);
    connect(&run.ephUpload(), &ruxEphUploadCaster::newBytes, &_uploadEphemeris->counter(),
            &ruxBytesCounter::slotNewBytes);
}

void ruxWindow::slotMountPointsRead(const QList<ruxGetThread*>& threads) {
    _statusTabs->updateMountPoints();
    // These may have come from the configuration file, and not from the window.
    for (const char* key : {"mountPoints", "binSampl", "waitTime"}) {
        _fields.load(key);
    }
    for (const ruxGetThread* thread : threads) {
        // A thread without a cell in the table is neither counted nor watched. One that was linked
        // before may come again, since setGetThread() connects it only once.
        if (ruxTableItem* counter = _streams->counterOf(*thread)) {
            counter->setGetThread(thread);
            _statusTabs->watch(*thread);
        }
    }
}
