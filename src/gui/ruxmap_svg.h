#pragma once

#include "gui/dialog.h"

#include <QRectF>

class QwtPlot;
class QwtPlotZoomer;

/// Streams on a map of the world, at least 800 by 600 pixels. Add the points, then show it.
class t_ruxMap : public t_dialog {
    Q_OBJECT

public:
    explicit t_ruxMap(QWidget* parent);

public slots:
    void slotNewPoint(const QString& name, double latDeg, double lonDeg);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void slotPrint();

    QwtPlot* _plot;
    QwtPlotZoomer* _zoomer;
    QRectF _bounds; ///< of the points; x is longitude and y latitude [deg]
};
