/*
 * Builds three windows from one file's results, two sky windows with a pair of plots each and one
 * window of time plots, and passes each through the same step that shows it and then saves it.
 */
#include "reqc/qcplots.h"

#include "app/ruxsettings.h"
#include "reqc/availplot.h"
#include "reqc/dopplot.h"
#include "reqc/eleplot.h"
#include "reqc/graphwin.h"
#include "reqc/polarplot.h"

#include <QFileInfo>

namespace {

// Larger values get the colour at the top of the scale.
constexpr double kMaxMultipathM = 2.0;
constexpr double kMaxSignalClass = 9.0;

// Both plots and the colour bar use one interval, so a colour means the same value in each.
t_graphWin* makeSkyWindow(const QString& fileName, const QString& quantity,
                          const std::vector<t_polarPoint>& first,
                          const std::vector<t_polarPoint>& second,
                          const t_graphWin::t_colorBar& colorBar) {
    std::vector<QWidget*> plots;
    for (const auto* points : {&first, &second}) {
        auto* plot =
            new t_polarPlot(quantity + QString::number(plots.size() + 1), colorBar.interval);
        plot->addCurve(*points);
        plots.push_back(plot);
    }
    return new t_graphWin(nullptr, fileName, plots, colorBar);
}

t_graphWin* makeAvailabilityWindow(const t_plotData& data) {
    auto* availability = new t_availPlot(nullptr, data.availability);
    // Plain text keeps characters such as "<" in a file name from being read as markup.
    availability->setTitle(QwtText(QFileInfo(data.fileName).fileName(), QwtText::PlainText));
    auto* elevation = new t_elePlot(nullptr, data.availability);
    auto* dop = new t_dopPlot(nullptr, data.dop);
    // Every epoch has a satellite count, but not every file has windows or positions.
    availability->followTimeAxis(*dop);
    elevation->followTimeAxis(*dop);
    return new t_graphWin(nullptr, data.fileName, {availability, elevation, dop});
}

} // namespace

void showQcPlots(const t_plotData& data, const t_reporter& reporter) {
    const QString directory = ruxSettings().text("reqcPlotDir");
    const auto present = [&](t_graphWin* window, const QString& ending) {
        // Showing comes first because it lays the window out, and savePNG() takes the canvas at
        // the size it then has.
        window->show();
        window->savePNG(directory, ending, reporter);
    };
    present(
        makeSkyWindow(data.fileName, "MP", data.MP1, data.MP2, {"Meters", {0.0, kMaxMultipathM}}),
        "_M.png");
    present(makeSkyWindow(data.fileName, "SNR", data.SNR1, data.SNR2, {"", {0.0, kMaxSignalClass}}),
            "_S.png");
    present(makeAvailabilityWindow(data), "_A.png");
}
