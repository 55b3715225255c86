#pragma once

#include "gui/runcontrol.h"
#include "gui/settingsbinding.h"

#include <QMainWindow>

class QTabWidget;
class ruxGetThread;
class t_statusTabs;
class t_streamsTable;
class t_uploadCorrectionsPage;
class t_uploadEphemerisPage;

/// The main window: a frame around the settings pages, the streams table and the status tabs.
class ruxWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Starts work at once if "autoStart" is ticked.
    ruxWindow();
    ~ruxWindow() override;

    /// Ends all work as Quit does, and then the program, without asking whether to save: it is for
    /// a signal, with perhaps nobody there to answer.
    void closeUnasked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* createPages();
    void CreateMenu();
    void AddToolbar();
    /// In letters "w", but never so small that a page is cut.
    void setSmallestSize(int width, int height);

    void slotFontSel();
    /// False when the file cannot be written.
    bool slotSaveOptions();
    void slotAddMountPoints();
    void slotSelectionChanged();
    void slotMap();

    void slotRealTimeStarting(t_realTimeRun& run);
    void slotMountPointsRead(const QList<ruxGetThread*>& threads);

    t_settingsBinding _fields;
    t_runControl _runControl;

    t_streamsTable* _streams;
    t_statusTabs* _statusTabs;
    t_uploadCorrectionsPage* _uploadCorrections = nullptr;
    t_uploadEphemerisPage* _uploadEphemeris = nullptr;
    QAction* _deleteStream = nullptr;
    bool _closingUnasked = false;
};

/// Gives the application the font of the setting "font" and its icon.
void setUpApplicationLook();
