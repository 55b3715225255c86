#pragma once

#include "app/ruxtime.h"

#include <QWidget>

#include <array>
#include <deque>

/// The PPP plot: north, east and up displacements over the last five minutes.
class ruxFigurePPP : public QWidget {
    Q_OBJECT

public:
    explicit ruxFigurePPP(QWidget* parent);

    /// Rereads the settings and forgets all positions.
    void reset();

public slots:
    /// Earth-fixed coordinates [m].
    void slotNewPosition(const ruxTime& time, double x, double y, double z);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct pppPos {
        ruxTime time;
        std::array<double, 3> xyz; ///< Earth-fixed [m]
        std::array<double, 3> neu; ///< from the reference [m], as of the last repaint
    };

    /// Sets every position's `neu`, and gives the largest component's size [m].
    double updateDisplacements();
    /// The pixel of a displacement [m] at a time counted from the oldest position [s].
    QPointF pltPoint(double seconds, double displacement) const;
    QPointF pltPoint(const pppPos& position, double displacement) const;
    void drawSeries(QPainter& painter) const;
    void drawTimeAxis(QPainter& painter) const;
    void drawScale(QPainter& painter) const;
    void drawHeading(QPainter& painter) const;
    bool exceedsThreshold(const pppPos& position) const;

    QString _mount;
    std::array<double, 3> _reference = {}; ///< Earth-fixed [m]; all 0 for none
    double _audioThreshold = 0.0;          ///< [m]; 0 for no bell
    ruxTime _startTime;
    std::deque<pppPos> _positions; ///< the oldest first
    double _halfRange = 0.0;       ///< of the vertical axis [m]
};
