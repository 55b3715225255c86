/*
 * Collects positions over a sliding window and plots their displacements from a reference point.
 * slotNewPosition() only stores a position and requests a repaint; paintEvent() then computes the
 * displacements and the vertical range, on which the drawing methods and pltPoint() depend.
 * reset() must be called for changed settings to take effect.
 */
#include "gui/ruxfigureppp.h"

#include "app/geodesy.h"
#include "app/ruxsettings.h"
#include "gui/dialog.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWindowSec = 300.0;
constexpr double kLeftMarginSec = kWindowSec / 13.0;
constexpr double kFill = 0.9; ///< the share of the width and of the height that the axes span
constexpr double kMinHalfRangeM = 0.151;
constexpr double kScaleStepM = 0.05;

struct t_component {
    const char* letter;
    QRgb color;
};
constexpr t_component kComponents[] = {
    {"N", qRgb(255, 0, 0)}, {"E", qRgb(0, 160, 0)}, {"U", qRgb(0, 0, 255)}};

Vector3 toVector(const std::array<double, 3>& xyz) {
    return Vector3(xyz.data());
}

QString clockText(const ruxTime& time) {
    return QString::fromStdString(time.timestr(0));
}

} // namespace

ruxFigurePPP::ruxFigurePPP(QWidget* parent) : QWidget(parent) {
    reset();
}

void ruxFigurePPP::reset() {
    const ruxSettings settings;
    const auto isSet = [&](const char* key) { return !settings.text(key).isEmpty(); };

    _reference = {};
    _audioThreshold = 0.0;
    // A reference counts only if all three coordinates are set, and the bell needs such a
    // reference as well as the quick start option.
    if (isSet("pppRefCrdX") && isSet("pppRefCrdY") && isSet("pppRefCrdZ")) {
        _reference = {settings.number("pppRefCrdX"), settings.number("pppRefCrdY"),
                      settings.number("pppRefCrdZ")};
        if (isSet("pppQuickStart")) {
            _audioThreshold = settings.number("pppAudioResponse");
        }
    }
    _mount = settings.text("pppMount");
    _positions.clear();
    update();
}

void ruxFigurePPP::slotNewPosition(const ruxTime& time, double x, double y, double z) {
    if (!Vector3(x, y, z).allFinite()) {
        return;
    }
    // The newest position always survives the clean-up below, so the deque is empty only after
    // reset(), and _startTime stays the time of the first position since then.
    if (_positions.empty()) {
        _startTime = time;
    }
    _positions.push_back({time, {x, y, z}, {}});
    std::erase_if(_positions, [&](const pppPos& old) { return time - old.time > kWindowSec; });
    update();
}

double ruxFigurePPP::updateDisplacements() {
    // Without a reference from the settings, the oldest position takes its place. It is kept until
    // reset(), even after that position has left the window.
    if (toVector(_reference).isZero(0.0)) {
        _reference = _positions.front().xyz;
    }
    const t_ellipsoidal place = xyz2ell(toVector(_reference));
    double largest = 0.0;
    for (pppPos& position : _positions) {
        const Vector3 neu = xyz2neu(place, toVector(position.xyz) - toVector(_reference));
        position.neu = {neu[0], neu[1], neu[2]};
        largest = std::max(largest, neu.cwiseAbs().maxCoeff());
    }
    return largest;
}

QPointF ruxFigurePPP::pltPoint(double seconds, double displacement) const {
    const double top = 1.1 * _halfRange;
    // The left margin of 300 / 13, about 23 s, leaves room for the scale. In a widget 1000 pixels
    // wide, 0 s falls on x = 69 and 300 s on x = 969. With a half range of 0.2 m and a height of
    // 400, 0.2 m lies about 18 pixels from the top and -0.2 m about 378.
    return {std::trunc((seconds + kLeftMarginSec) * width() * kFill / kWindowSec),
            std::trunc((top - displacement) * height() * kFill / (2.0 * _halfRange))};
}

QPointF ruxFigurePPP::pltPoint(const pppPos& position, double displacement) const {
    return pltPoint(position.time - _positions.front().time, displacement);
}

// Only north and east count: with a threshold of 0.5 m, displacements of 0.1, -0.6 and 2.0 m
// exceed it because of the east component, not the height.
bool ruxFigurePPP::exceedsThreshold(const pppPos& position) const {
    return _audioThreshold > 0.0 &&
           std::max(std::abs(position.neu[0]), std::abs(position.neu[1])) > _audioThreshold;
}

void ruxFigurePPP::paintEvent(QPaintEvent* /*event*/) {
    if (_positions.size() < 2) {
        return;
    }
    const double largest = updateDisplacements();
    // All positions coincide with the reference, so there is nothing to plot yet.
    if (largest <= 0.0) {
        return;
    }
    // The lower limit keeps millimetre noise from filling the whole plot: a largest displacement
    // of 0.02 m still gives a half range of 0.151 m.
    _halfRange = std::max(largest, kMinHalfRangeM);
    if (exceedsThreshold(_positions[_positions.size() - 2])) {
        QApplication::beep();
    }

    QPainter painter(this);
    painter.setFont(scaledFont(font(), 0.9));
    drawSeries(painter);
    painter.setPen(palette().color(QPalette::WindowText));
    drawTimeAxis(painter);
    drawScale(painter);
    // Comes last, since it leaves the painter with the pen of the last component.
    drawHeading(painter);
}

void ruxFigurePPP::drawSeries(QPainter& painter) const {
    const int radius = letterWidths(this) / 6;
    for (std::size_t axis = 0; axis < std::size(kComponents); ++axis) {
        QPolygonF points;
        for (const pppPos& position : _positions) {
            points << pltPoint(position, position.neu[axis]);
        }
        painter.setPen(Qt::gray);
        painter.drawPolyline(points);

        // The gray line reaches the newest position, but the coloured dots stop one before it, as
        // do the minute marks.
        points.removeLast();
        painter.setPen(kComponents[axis].color);
        painter.setBrush(QColor(kComponents[axis].color));
        for (const QPointF& point : qAsConst(points)) {
            painter.drawEllipse(point, radius, radius);
        }
    }
}

void ruxFigurePPP::drawTimeAxis(QPainter& painter) const {
    const double u = letterWidths(this);
    const QPointF origin = pltPoint(0.0, 0.0);
    painter.drawLine(origin, pltPoint(kWindowSec, 0.0));
    // The minutes stand below the zero line, where the series cross them.
    painter.save();
    // The window colour is painted behind each label, so the lines do not run through the digits.
    // The restore() below ends this before the scale is drawn.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(palette().window());
    for (auto position = _positions.begin(); position + 1 != _positions.end(); ++position) {
        const QPointF tick = pltPoint(*position, 0.0);
        const QPointF label = tick + QPointF(-1.2 * u, 1.7 * u);
        // Only positions exactly on a full minute get a mark, and a label that would touch the
        // vertical axis is dropped with its tick.
        if (std::fmod(position->time.daysec(), 60.0) == 0.0 && label.x() > origin.x()) {
            painter.drawText(label, clockText(position->time).section(':', 0, 1));
            painter.drawLine(tick, tick + QPointF(0.0, u / 2.0));
        }
    }
    painter.restore();
}

void ruxFigurePPP::drawScale(QPainter& painter) const {
    const double u = letterWidths(this);
    // The outer marks lie on a multiple of 0.05 m inside the range: a half range of 0.32 m gives
    // 6.4 - 1 = 5.4, rounded down to 5, so 0.25 m. The smallest half range, 0.151 m, gives 0.10 m,
    // so the three marks never coincide.
    const double step = std::floor(_halfRange / kScaleStepM - 1.0) * kScaleStepM;
    painter.drawLine(pltPoint(0.0, -_halfRange), pltPoint(0.0, _halfRange));
    for (const double value : {step, 0.0, -step}) {
        const QPointF tick = pltPoint(0.0, value);
        painter.drawLine(tick, tick + QPointF(u, 0.0));
        painter.drawText(QRectF(0.0, tick.y() - u, tick.x() - u / 4.0, 2.0 * u),
                         Qt::AlignRight | Qt::AlignVCenter, QString("%1 m").arg(value, 0, 'f', 2));
    }
}

void ruxFigurePPP::drawHeading(QPainter& painter) const {
    const double u = letterWidths(this);
    const QPointF start(pltPoint(0.0, 0.0).x() + 2.0 * u, u + painter.fontMetrics().ascent());
    // Drawn before the loop, while the pen still has the text colour.
    painter.drawText(start + QPointF(5.0 * u, 0.0), _mount + " Start " + clockText(_startTime));
    for (std::size_t axis = 0; axis < std::size(kComponents); ++axis) {
        painter.setPen(kComponents[axis].color);
        painter.drawText(start + QPointF(axis * u, 0.0), kComponents[axis].letter);
    }
}
