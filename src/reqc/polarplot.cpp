/*
 * Repaints a sky plot from its stored points at each paint event: grid first, then dots, then
 * labels, so that the labels stay readable on top. sky() derives the horizon's square from the
 * widget's present size, and pixelOf() maps directions into it. Grid, dots and labels share this
 * projection and so stay aligned when the widget is resized.
 */
#include "reqc/polarplot.h"

#include "app/ruxconst.h"
#include "gui/dialog.h"
#include "reqc/colormap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHorizonDeg = 90;
constexpr int kZenithStepDeg = 20;
constexpr int kAzimuthStepDeg = 30;
constexpr double kDotRadiusPx = 1.5;

void drawCentred(QPainter& painter, const QPointF& centre, const QString& text) {
    // The rectangle is empty, so centring without clipping puts the text's middle on the point and
    // nothing has to be measured.
    painter.drawText(QRectF(centre, centre), Qt::AlignCenter | Qt::TextDontClip, text);
}

} // namespace

t_polarPlot::t_polarPlot(QString title, const QwtInterval& scaleInterval, QWidget* parent)
    : QWidget(parent), _title(std::move(title)), _scaleInterval(scaleInterval) {}

void t_polarPlot::addCurve(const std::vector<t_polarPoint>& points) {
    _points.insert(_points.end(), points.begin(), points.end());
    update();
}

QSize t_polarPlot::sizeHint() const {
    const int side = letterWidths(this, 50);
    // The extra height is what sky() takes off for the title, which leaves a square for the
    // circle.
    return {side, side + titleHeight()};
}

int t_polarPlot::titleHeight() const {
    return 2 * fontMetrics().height();
}

QRectF t_polarPlot::sky() const {
    const QRectF area = rect().adjusted(0, titleHeight(), 0, 0);
    const double labelRoom = letterWidths(this, 3);
    // The lower limit keeps the radius positive in a tiny widget; drawLabels() divides by the
    // square's width.
    const double radius = std::max(1.0, std::min(area.width(), area.height()) / 2.0 - labelRoom);
    return {area.center() - QPointF(radius, radius), QSizeF(2.0 * radius, 2.0 * radius)};
}

// The radius grows linearly with the zenith distance, and pixel rows count downwards, hence the
// minus. Azimuth 90 and zenith distance 45 lie half a radius to the right of the centre.
QPointF t_polarPlot::pixelOf(double az, double zen) const {
    const QRectF square = sky();
    const double radius = zen / kHorizonDeg * square.width() / 2.0;
    return square.center() +
           radius * QPointF(std::sin(az * kRadPerDeg), -std::cos(az * kRadPerDeg));
}

void t_polarPlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    drawGrid(painter);
    drawPoints(painter);
    drawLabels(painter);
}

void t_polarPlot::drawGrid(QPainter& painter) const {
    const QRectF square = sky();
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawEllipse(square);

    painter.setPen(QPen(Qt::black, 0.4));
    for (int zen = kZenithStepDeg; zen < kHorizonDeg; zen += kZenithStepDeg) {
        const double radius = square.width() / 2.0 * zen / kHorizonDeg;
        painter.drawEllipse(square.center(), radius, radius);
    }
    for (int az = 0; az < 360; az += kAzimuthStepDeg) {
        painter.drawLine(square.center(), pixelOf(az, kHorizonDeg));
    }
}

void t_polarPlot::drawPoints(QPainter& painter) const {
    const t_colorMap colors;
    painter.setPen(Qt::NoPen);
    for (const auto& [az, zen, value] : _points) {
        // One NaN or infinity among the three makes the sum non-finite, so a single test covers
        // them all. Points below the horizon are left out.
        if (zen <= kHorizonDeg && std::isfinite(az + zen + value)) {
            painter.setBrush(QColor(colors.rgb(_scaleInterval, value)));
            painter.drawEllipse(pixelOf(az, zen), kDotRadiusPx, kDotRadiusPx);
        }
    }
}

void t_polarPlot::drawLabels(QPainter& painter) const {
    const double w = letterWidths(this);
    // Expressed as a zenith distance, this lies 1.8 letter widths outside the horizon. With w = 10
    // and a square of 360 pixels it is 99 degrees, which pixelOf() puts at 198 pixels instead of
    // 180.
    const double outsideDeg = kHorizonDeg * (1.0 + 3.6 * w / sky().width());
    painter.setPen(Qt::black);
    for (int az = 0; az < 360; az += kAzimuthStepDeg) {
        drawCentred(painter, pixelOf(az, outsideDeg), QString::number(az));
    }
    // These stand among the dots.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QColor(255, 255, 255, 200));
    for (int zen = kZenithStepDeg; zen < kHorizonDeg; zen += kZenithStepDeg) {
        // The shift moves the number off the north line and the circle that it labels.
        drawCentred(painter, pixelOf(0.0, zen) + QPointF(1.2 * w, w), QString::number(zen));
    }

    QFont heading = scaledFont(font(), 1.4);
    heading.setBold(true);
    painter.setFont(heading);
    drawCentred(painter, {width() / 2.0, titleHeight() / 2.0}, _title);
}
