/*
 * Draws when each satellite was tracked, with a row per satellite and a colour per state. The
 * constructor builds the whole plot from the map; later only the size of the row labels changes,
 * with the height of the window. The row number, counted from 1, ties together the marks, the
 * ticks and the labels.
 */
#include "reqc/availplot.h"

#include "gui/dialog.h"

#include <algorithm>

namespace {

// The series are given as pointers to members, so that one table serves the legend and the data of
// every satellite.
struct t_state {
    const char* name;
    QRgb color;
    std::vector<double> t_availData::*L1;
    std::vector<double> t_availData::*L2;
};

/// A later state covers an earlier one.
constexpr t_state kStates[] = {
    {"OK  ", qRgb(150, 200, 50), &t_availData::L1ok, &t_availData::L2ok},
    {"Gap ", qRgb(60, 100, 200), &t_availData::L1gap, &t_availData::L2gap},
    {"Slip", qRgb(220, 20, 60), &t_availData::L1slip, &t_availData::L2slip},
};
constexpr QSize kMarkSizePx(2, 1);
// The satellite in row 3 has its L1 marks at 3.1 and its L2 marks at 2.9.
constexpr double kFrequencyOffset = 0.1; ///< in rows

/// Labels the rows, which count from 1, with their satellites.
class t_scaleDrawPrn : public QwtScaleDraw {
public:
    explicit t_scaleDrawPrn(QStringList prns) : _prns(std::move(prns)) {}

    // value() gives an empty label for a row outside the list, as when the map is empty.
    QwtText label(double row) const override { return _prns.value(static_cast<int>(row) - 1); }

private:
    QStringList _prns;
};

} // namespace

// _numRows is at least 1 even for an empty map, because resizeEvent() divides by it.
t_availPlot::t_availPlot(QWidget* parent, const t_availDataMap& availDataMap)
    : t_timePlot(parent), _numRows(std::max(1, static_cast<int>(availDataMap.size()))) {
    for (const t_state& state : kStates) {
        // These curves have no points and serve the legend alone. The curves with data are kept
        // out of it, or it would repeat the states for each satellite.
        addCurve(makeMarks(state.name, state.color, kMarkSizePx), {}, {});
    }

    QStringList prns;
    QList<double> rows;
    for (const auto& [prn, series] : availDataMap) {
        prns << QString::fromStdString(prn.toString());
        rows << prns.size();
        const auto addSeries = [&](const std::vector<double>& hours, double offset, QRgb color) {
            if (!hours.empty()) {
                auto marks = makeMarks(prns.last(), color, kMarkSizePx);
                marks->setItemAttribute(QwtPlotItem::Legend, false);
                addCurve(std::move(marks), hours, std::vector(hours.size(), rows.last() + offset));
            }
        };
        for (const t_state& state : kStates) {
            addSeries(series.*state.L1, kFrequencyOffset, state.color);
            addSeries(series.*state.L2, -kFrequencyOffset, state.color);
        }
    }
    if (availDataMap.empty()) {
        addNote("No satellite has ten minutes of data");
    }
    // The plot takes ownership of the scale draw.
    setAxisScaleDraw(yLeft, new t_scaleDrawPrn(prns));
    // Half a row is left free at either end, so three rows span 0.5 to 3.5, with major ticks only
    // at the rows themselves.
    setAxisScaleDiv(yLeft, QwtScaleDiv(0.5, _numRows + 0.5, {}, {}, rows));
    replot();
}

QSize t_availPlot::sizeHint() const {
    constexpr int kTitleAndTimeAxis = 9; // in letters
    return {letterWidths(this, 56), letterWidths(this, _numRows + kTitleAndTimeAxis)};
}

void t_availPlot::resizeEvent(QResizeEvent* event) {
    t_timePlot::resizeEvent(event);
    // The names are as large as their rows allow, from half the normal size up.
    const int normalPx = QFontInfo(font()).pixelSize();
    QFont names = font();
    // With 32 rows on 400 pixels and a normal size of 16, the names get 400 / 32 - 1 = 11 pixels;
    // with 10 rows, 39 is cut to 15. The limits come from the widget's font, not the axis font set
    // here, so repeated resizing does not shrink the names step by step.
    names.setPixelSize(std::clamp(canvas()->height() / _numRows - 1, normalPx / 2, normalPx - 1));
    setAxisFont(yLeft, names);
    updateLayout();
}
