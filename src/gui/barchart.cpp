/*
 * Draws a bar for each configured station on a scale that follows the largest value.
 * updateMountPoints sets up one zero per station, derived charts change these values, and the
 * timer started in the constructor asks for a repaint. paintEvent then computes the scale anew, so
 * no scale is stored that could lag behind the values.
 */
#include "gui/barchart.h"

#include "app/ruxsettings.h"
#include "gui/dialog.h"
#include "retrieval/streamlist.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::chrono::seconds kFramePeriod(1);
constexpr int kLabelLength = 5; ///< characters of a station id

// Pixels
constexpr QSize kFrameSize(640, 140);
constexpr int kAxisX = 60;
constexpr int kAxisTopY = 10;
constexpr int kBaseY = 84;
constexpr int kScaleLabelY = 15;
constexpr int kScaleLabelHeight = 15;
constexpr int kFirstBarX = 67;
constexpr int kBarPitch = 12;
constexpr int kBarWidth = 9;
constexpr QSize kStationLabelSize(65, 50);

/// It reads upward and ends below the base line.
void drawStationLabel(QPainter& painter, int x, const QByteArray& staID) {
    // The origin moves to 84 + 65 = 149, below the bar, and the turn makes the text run up from
    // there to the base line. Restoring the painter keeps the turn away from the next bar.
    painter.save();
    painter.translate(x, kBaseY + kStationLabelSize.width());
    painter.rotate(-90);
    painter.drawText(QRect({}, kStationLabelSize), Qt::AlignRight,
                     QString::fromUtf8(staID).left(kLabelLength) + "   ");
    painter.restore();
}

} // namespace

t_barChart::t_barChart(QWidget* parent, std::span<const t_barUnit> units)
    : QWidget(parent), _units(units) {
    // Named with its class because an override in a derived chart cannot run yet while the base is
    // being constructed.
    t_barChart::updateMountPoints();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &t_barChart::slotNextAnimationFrame);
    timer->start(kFramePeriod);
}

void t_barChart::updateMountPoints() {
    _values.clear();
    for (const t_streamList::t_stream& stream :
         t_streamList::read(ruxSettings().list("mountPoints")).streams) {
        // Streams with the same station id share one entry, and so one bar.
        _values[stream.staID] = 0.0;
    }
    update();
}

double t_barChart::maximum() const {
    double largest = 0.0;
    for (const auto& [staID, value] : _values) {
        largest = std::max(largest, value);
    }
    return largest;
}

t_barChart::t_scale t_barChart::scale() const {
    const double largest = maximum();
    // The search stops before the last unit, which thus serves for anything larger, whatever its
    // limit. There must be at least one unit.
    const t_barUnit& unit = *std::find_if(_units.begin(), _units.end() - 1,
                                          [&](const t_barUnit& u) { return largest < u.limit; });
    const auto label = [&](double value) {
        return QString("%1 %2  ").arg(value / unit.size, 0, 'f', 0).arg(unit.name);
    };
    // The label is the first multiple of the step above the largest value, and the axis ends half
    // a step higher. With a step of 10, a largest value of 25 gives 30 and a top of 35; 30 itself
    // gives 40 and 45. Even when all values are zero the top is positive, so paintEvent can divide
    // by it.
    const double nextStep = (std::floor(largest / unit.step) + 1.0) * unit.step;
    return {nextStep + unit.step / 2.0, label(nextStep), label(0.0)};
}

QSize t_barChart::sizeHint() const {
    return kFrameSize;
}

QSize t_barChart::minimumSizeHint() const {
    // Leaves room for one bar, 67 + 12 = 79 pixels. Bars keep their width in a narrow chart, and
    // those beyond the edge are cut off.
    return {kFirstBarX + kBarPitch, kFrameSize.height()};
}

void t_barChart::paintEvent(QPaintEvent* /*event*/) {
    const bool hasData = maximum() > 0.0;
    const t_scale axis = scale();
    const QColor ink = palette().color(QPalette::WindowText);

    QPainter painter(this);
    painter.setFont(scaledFont(font(), 0.8));
    painter.drawLine(kAxisX, kBaseY, kAxisX, kAxisTopY);
    painter.drawLine(kAxisX, kBaseY, width(), kBaseY);
    painter.drawText(0, kBaseY - 5, kAxisX, kScaleLabelHeight, Qt::AlignRight, axis.zeroLabel);
    if (hasData) {
        painter.drawText(0, kScaleLabelY, kAxisX, kScaleLabelHeight, Qt::AlignRight, axis.label);
    }

    int position = 0;
    // The map orders the bars by station id, so a bar's position, and with it its colour, may
    // change when streams are added or removed.
    for (const auto& [staID, value] : _values) {
        const int x = kFirstBarX + kBarPitch * position;
        // With a top of 35 a value of 25 fills 25 / 35 of the 74 pixels, cut to 52.
        const int height = static_cast<int>(value / axis.top * (kBaseY - kAxisTopY));
        painter.fillRect(x, kBaseY - height, kBarWidth, height, barColor(position));
        // A station without data is marked red only while another one has some, so a chart that
        // has just started is not all red.
        painter.setPen(hasData && value <= 0.0 ? QColor(Qt::red) : ink);
        drawStationLabel(painter, x, staID);
        ++position;
    }
}
