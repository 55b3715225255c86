/*
 * Gives plots over time their common look, and their derived classes the means to add curves,
 * marks and notes. The time axis counts hours of the modified Julian date: a scale engine puts its
 * ticks on round times, and a scale draw writes them as times of day. Curves and notes pass into
 * the plot's ownership when they are attached.
 */
#include "reqc/timeplot.h"

#include "app/ruxtime.h"
#include "gui/dialog.h"

#include <qwt_legend.h>
#include <qwt_plot_textlabel.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxTimeSteps = 6;
constexpr int kLegendIconPx = 7;

/// Puts the ticks on round times of day, which decimal steps of hours are not.
class t_timeScaleEngine : public QwtLinearScaleEngine {
public:
    void autoScale(int maxNumSteps, double& from, double& to, double& step) const override {
        static constexpr double kStepsMin[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 720};
        // From 10.2 to 13.0 h in 6 steps, a step needs at least 28 minutes, so 30 are taken and
        // the axis runs from 10.0 to 13.0 h. Beyond 720 minutes the step is a number of whole
        // days.
        const double smallestMin = 60.0 * (to - from) / maxNumSteps;
        const double* round = std::ranges::lower_bound(kStepsMin, smallestMin);
        step =
            round != std::end(kStepsMin) ? *round / 60.0 : 24.0 * std::ceil(smallestMin / 1440.0);
        // A first sample on the tick may lie a rounding error before it.
        constexpr double kSlack = 1e-4;
        from = step * std::floor(from / step + kSlack);
        // A single sample has from equal to to; the axis is still one step wide.
        to = std::max(from + step, step * std::ceil(to / step - kSlack));
    }
};

/// Its symbols may be too small to show their colour in the legend.
class t_markCurve : public QwtPlotCurve {
public:
    using QwtPlotCurve::QwtPlotCurve;

    // It needs a symbol, which makeMarks sets.
    QwtGraphic legendIcon(int /*index*/, const QSizeF& /*size*/) const override {
        return defaultIcon(symbol()->brush(), QSizeF(kLegendIconPx, kLegendIconPx));
    }
};

} // namespace

QwtText t_scaleDrawTime::label(double hours) const {
    // Ticks such as a third of an hour are inexact as doubles, hence the rounding to whole
    // seconds.
    const double seconds = std::round(std::fmod(hours, 24.0) * 3600.0);
    return QString::fromStdString(ruxTime().setmjd(seconds, 0).timestr(0));
}

t_timePlot::t_timePlot(QWidget* parent) : QwtPlot(parent) {
    setCanvasBackground(Qt::white);
    auto* frame = static_cast<QFrame*>(canvas());
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(1);

    // The plot takes ownership of the scale draw, the engine and the legend.
    setAxisScaleDraw(xBottom, new t_scaleDrawTime);
    setAxisScaleEngine(xBottom, new t_timeScaleEngine);
    setAxisMaxMajor(xBottom, kMaxTimeSteps);
    setAxisLabelRotation(xBottom, -10.0);
    setAxisLabelAlignment(xBottom, Qt::AlignLeft | Qt::AlignBottom);
    for (const int axis : {xBottom, yLeft, yRight}) {
        setAxisFont(axis, scaledFont(font(), 0.9));
    }
    insertLegend(new QwtLegend, RightLegend);
}

void t_timePlot::followTimeAxis(const QwtPlot& other) {
    const QwtPlotItemList curves = itemList(QwtPlotItem::Rtti_PlotCurve);
    const bool hasSamples = std::ranges::any_of(curves, [](const QwtPlotItem* item) {
        return static_cast<const QwtPlotCurve*>(item)->dataSize() > 0;
    });
    if (!hasSamples) {
        // This turns off automatic scaling of the axis, so it must not be done to a plot that has
        // samples to scale by.
        setAxisScaleDiv(xBottom, other.axisScaleDiv(xBottom));
        replot();
    }
}

void t_timePlot::addCurve(std::unique_ptr<QwtPlotCurve> curve, const std::vector<double>& hours,
                          const std::vector<double>& values) {
    // When the lengths differ, the surplus of the longer vector is ignored.
    curve->setSamples(hours.data(), values.data(),
                      static_cast<int>(std::min(hours.size(), values.size())));
    // An attached item is deleted by the plot, so the pointer must let go of it.
    curve.release()->attach(this);
}

std::unique_ptr<QwtPlotCurve> t_timePlot::makeMarks(const QString& name, const QColor& color,
                                                    QSize size) const {
    auto curve = std::make_unique<t_markCurve>(smallText(name, Qt::black));
    curve->setStyle(QwtPlotCurve::NoCurve);
    // The curve owns the symbol, and its brush also colours the legend icon.
    curve->setSymbol(new QwtSymbol(QwtSymbol::Rect, color, color, size));
    return curve;
}

void t_timePlot::addNote(const QString& text) {
    auto* note = new QwtPlotTextLabel;
    note->setText(smallText(text, Qt::darkGray));
    note->attach(this);
}

QwtText t_timePlot::smallText(const QString& text, const QColor& color) const {
    // As plain text, characters like "<" are shown and not read as markup.
    QwtText small(text, QwtText::PlainText);
    small.setFont(scaledFont(font(), 0.8));
    small.setColor(color);
    return small;
}
