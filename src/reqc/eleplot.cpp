#include "reqc/eleplot.h"

#include "gui/dialog.h"

#include <qwt_legend.h>
#include <qwt_plot_marker.h>

#include <algorithm>

namespace {

constexpr int kLegendRows = 20;

} // namespace

t_elePlot::t_elePlot(QWidget* parent, const t_availDataMap& availDataMap) : t_timePlot(parent) {
    setAxisScale(yLeft, 0.0, 90.0);
    setAxisTitle(yLeft, smallText("Elevation [deg]", Qt::black));

    int row = 0;
    int numCurves = 0;
    for (const auto& [prn, series] : availDataMap) {
        const int hue = static_cast<int>(359.0 / availDataMap.size() * row++);
        if (series.eleTim.empty()) {
            continue;
        }
        const QColor color = QColor::fromHsv(hue, 255, 255);
        const QString name = QString::fromStdString(prn.toString());
        addCurve(makeMarks(name, color, {1, 1}), series.eleTim, series.eleDeg);
        ++numCurves;

        const std::size_t middle = series.eleTim.size() / 2;
        auto* marker = new QwtPlotMarker;
        marker->setValue(series.eleTim[middle], series.eleDeg[middle]);
        // Pure yellow or cyan letters cannot be read on white, nor any letters across curves.
        QwtText label = smallText(name, color.darker(150));
        label.setBackgroundBrush(QColor(255, 255, 255, 200));
        marker->setLabel(label);
        marker->setLabelAlignment(Qt::AlignTop);
        marker->attach(this);
    }
    if (numCurves == 0) {
        // A direction needs an ephemeris of the satellite and the station's position.
        addNote("No satellite positions");
    }
    // A saved picture cannot be scrolled.
    static_cast<QwtLegend*>(legend())->setMaxColumns(
        std::max(1, (numCurves + kLegendRows - 1) / kLegendRows));
    replot();
}

QSize t_elePlot::sizeHint() const {
    return {letterWidths(this, 84), letterWidths(this, 44)};
}
