/*
 * Plots two series over the same times, the satellite count against the left axis and the PDOP
 * against the right, each axis title in the colour of its curve.
 */
#include "reqc/dopplot.h"

namespace {

constexpr double kMaxDop = 6.0;

// The top moves only when a count exceeds it: 24 lifts it from 20 to 29, a later 28 changes
// nothing, and 30 makes it 35.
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
        auto curve = std::make_unique<QwtPlotCurve>(title);
        curve->setYAxis(axis);
        curve->setPen(color);
        addCurve(std::move(curve), dop.mjdX24, values);
    };
    addSeries(yLeft, "# Sat", Qt::blue, topOfCounts(dop.numSat), dop.numSat);
    addSeries(yRight, "PDOP", Qt::red, kMaxDop, dop.PDOP);
    replot();
}
