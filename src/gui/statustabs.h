#pragma once

#include <QTabWidget>

class ruxFigure;
class ruxFigureLate;
class ruxFigurePPP;
class ruxGetThread;

/// The lower part of the window: the log, the two charts and the PPP plot.
class t_statusTabs : public QTabWidget {
public:
    t_statusTabs();

    void resetPppPlot();
    /// Starts both charts afresh with the stored list of streams.
    void updateMountPoints();
    /// Charts what the thread reports; naming it twice does not count twice.
    void watch(const ruxGetThread& thread);

private:
    ruxFigure* _throughput;
    ruxFigureLate* _latency;
    ruxFigurePPP* _pppPlot;
};
