#include "reqc/dopplot.h"

#include <qwt_plot_curve.h>

namespace {

constexpr double kMaxDop = 6.0;

double topOfCounts(const std::vector<double>& numSat) {
    constexpr double kHeadroom = 5.0;
    double top = 20.0;
    for (const double count : numSat) {
        if (count > top) {
            top = count + kHeadroom;
        }
    }
    return top;
}

} // namespace

t_dopPlot::t_dopPlot(QWidget* parent, const t_dopData& dop) : t_timePlot(parent) {
    const auto addSeries = [&](Axis axis, const QString& name, const QColor& color, double top,
                               const std::vector<double>& values) {
        const QwtText title = smallText(name, color);
        enableAxis(axis);
        setAxisTitle(axis, title);
        setAxisScale(axis, 0.0, top);
        QwtPlotCurve* curve = addCurve(title, dop.mjdX24, values);
        curve->setYAxis(axis);
        curve->setPen(color);
    };
    addSeries(yLeft, "# Sat", Qt::blue, topOfCounts(dop.numSat), dop.numSat);
    addSeries(yRight, "PDOP", Qt::red, kMaxDop, dop.PDOP);
    replot();
}
