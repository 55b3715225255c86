#include "gui/ruxmap_svg.h"

#include <QPrintDialog>
#include <QPrinter>
#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_plot_svgitem.h>
#include <qwt_plot_zoomer.h>
#include <qwt_symbol.h>

#include <algorithm>

namespace {

// In these rectangles x is longitude and y latitude [deg], so top() is the southern edge.
constexpr QRectF kWorld(-180.0, -90.0, 360.0, 180.0);
constexpr double kMaxZoomWidthDeg = 270.0;
constexpr double kMarginFactor = 1.2;
/// Further east a label would leave the map.
constexpr double kLabelFlipLonDeg = 170.0;
constexpr int kLabelLength = 4;
constexpr QRgb kCrimson = qRgb(220, 20, 60);

/// The part of the world, of the world's shape, that holds the points with a margin.
QRectF viewOf(const QRectF& points) {
    const double width = kMarginFactor * std::max(points.width(), 2.0 * points.height());
    if (points.isEmpty() || width >= kMaxZoomWidthDeg) {
        return kWorld;
    }
    const double height = width / 2.0;
    return {std::clamp(points.center().x() - width / 2.0, kWorld.left(), kWorld.right() - width),
            std::clamp(points.center().y() - height / 2.0, kWorld.top(), kWorld.bottom() - height),
            width, height};
}

} // namespace

t_ruxMap::t_ruxMap(QWidget* parent) : t_dialog(parent, {}), _plot(new QwtPlot(this)) {
    _plot->setAxisScale(QwtPlot::xBottom, kWorld.left(), kWorld.right());
    _plot->setAxisScale(QwtPlot::yLeft, kWorld.top(), kWorld.bottom());
    _plot->canvas()->setFocusPolicy(Qt::WheelFocus);
    _plot->setWhatsThis("<p>Drag a rectangle to zoom in; the right mouse button zooms out.</p>");

    auto* world = new QwtPlotSvgItem;
    world->loadFile(kWorld, ":world.svg");
    world->attach(_plot);
    _zoomer = new QwtPlotZoomer(_plot->canvas());

    arrange(_plot, {makeButton(
                        "Close", [this] { reject(); }, "<p>Closes this window.</p>"),
                    makeButton(
                        "Print", [this] { slotPrint(); }, "<p>Prints the map of the streams.</p>"),
                    makeHelpButton()});
    setMinimumSize(800, 600);
    resize(1100, 600); // a degree is then about as wide as it is high
}

void t_ruxMap::slotNewPoint(const QString& name, double latDeg, double lonDeg) {
    const QPointF place(lonDeg > kWorld.right() ? lonDeg - kWorld.width() : lonDeg, latDeg);

    QwtText label(name.left(kLabelLength), QwtText::PlainText);
    label.setFont(scaledFont(font(), 0.8));
    label.setColor(Qt::black);
    auto* marker = new QwtPlotMarker;
    marker->setValue(place);
    marker->setSymbol(new QwtSymbol(QwtSymbol::Rect, QColor(kCrimson), QColor(kCrimson), {2, 2}));
    marker->setLabel(label);
    marker->setLabelAlignment(place.x() > kLabelFlipLonDeg ? Qt::AlignLeft : Qt::AlignRight);
    marker->attach(_plot);

    // Until a stream has a place, those at 0, 0 count as having none.
    _bounds = _bounds == QRectF()
                  ? QRectF(place, place)
                  : QPolygonF({_bounds.topLeft(), _bounds.bottomRight(), place}).boundingRect();
}

void t_ruxMap::showEvent(QShowEvent* event) {
    if (const QRectF view = viewOf(_bounds); view != kWorld) {
        _zoomer->zoom(view);
    }
    QDialog::showEvent(event);
}

void t_ruxMap::slotPrint() {
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print Map");
    if (dialog.exec() == QDialog::Accepted) {
        QwtPlotRenderer().renderTo(_plot, printer);
    }
}
