/*
 * Builds the tabs for the log, the charts and the PPP plot, and connects them to their sources.
 * The log listens to the application from the start, whereas the figures get data only from
 * threads that were passed to watch().
 */
#include "gui/statustabs.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "gui/logview.h"
#include "gui/ruxfigure.h"
#include "gui/ruxfigurelate.h"
#include "gui/ruxfigureppp.h"
#include "retrieval/ruxgetthread.h"

t_statusTabs::t_statusTabs()
    : _throughput(new ruxFigure(this)), _latency(new ruxFigureLate(this)),
      _pppPlot(new ruxFigurePPP(this)) {
    // No member is kept for the log, since it is reached only through this signal; addTab() makes
    // the tab widget its owner.
    auto* log = new t_logView;
    connect(ruxApp::instance(), &ruxApp::newMessage, log, &t_logView::slotWindowMessage);
    addTab(log, "Log");
    addTab(_throughput, "Throughput");
    addTab(_latency, "Latency");
    addTab(_pppPlot, "PPP Plot");

    _throughput->setWhatsThis("The bandwidth that each stream consumes, in bits per second (bps) "
                              "or kilobits per second (kbps), as the mean of ten seconds.");
    _latency->setWhatsThis(
        "How late the observations of each stream arrive. Streams without observations, such as "
        "those with broadcast ephemerides only, are not considered. The latencies are only correct "
        "if the clock of this host is synchronized.");
    _pppPlot->setWhatsThis(
        "The displacements north (red), east (green) and up (blue) of the PPP solution over the "
        "latest 5 minutes. They refer to the marker coordinates if you give them, and otherwise to "
        "the first estimated position. Tick 'PPP Plot' on the PPP (1) page to see them.");
}

void t_statusTabs::resetPppPlot() {
    _pppPlot->reset();
}

void t_statusTabs::updateMountPoints() {
    _throughput->updateMountPoints();
    _latency->updateMountPoints();
}

void t_statusTabs::watch(const ruxGetThread& thread) {
    // A second connect() of the same signal and slot fails with this type, so watch() can be
    // repeated for a running thread.
    constexpr auto kOnce = Qt::UniqueConnection;
    connect(&thread, &ruxGetThread::newBytes, _throughput, &ruxFigure::slotNewData, kOnce);
    connect(&thread, &ruxGetThread::newLatency, _latency, &ruxFigureLate::slotNewLatency, kOnce);
    // Read at each call: a thread watched while the option was off sends no positions to the plot
    // until watch() is called for it again with the option on.
    if (ruxSettings().isTicked("pppPlotCoordinates")) {
        connect(&thread, &ruxGetThread::newPosition, _pppPlot, &ruxFigurePPP::slotNewPosition,
                kOnce);
    }
}
