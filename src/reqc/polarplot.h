#pragma once

#include "reqc/plotdata.h"

#include <QWidget>
#include <qwt_interval.h>

/// A sky plot: coloured dots, with the zenith in the middle, north at the top and east at the
/// right.
class t_polarPlot : public QWidget {
    Q_OBJECT

public:
    /// The colours span `scaleInterval`.
    t_polarPlot(QString title, const QwtInterval& scaleInterval, QWidget* parent = nullptr);

    /// Later points cover earlier ones.
    void addCurve(const std::vector<t_polarPoint>& points);
    /// The pixel of a direction [deg].
    QPointF pixelOf(double az, double zen) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int titleHeight() const;
    /// The square around the horizon.
    QRectF sky() const;
    void drawGrid(QPainter& painter) const;
    void drawPoints(QPainter& painter) const;
    void drawLabels(QPainter& painter) const;

    QString _title;
    QwtInterval _scaleInterval;
    std::vector<t_polarPoint> _points;
};
