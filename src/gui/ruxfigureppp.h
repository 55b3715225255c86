#pragma once

#include "app/ruxtime.h"

#include <QWidget>

#include <array>
#include <deque>
#include <optional>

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
        std::array<double, 3> neu; ///< from the reference [m]
    };

    QPoint pltPoint(double seconds, double displacement) const;
    void drawSeries(QPainter& painter) const;
    void drawTimeAxis(QPainter& painter) const;
    void drawScale(QPainter& painter) const;
    void drawHeading(QPainter& painter) const;
    bool exceedsThreshold(const pppPos& position) const;

    QString _mount;
    std::optional<std::array<double, 3>> _reference; ///< Earth-fixed [m]
    double _audioThreshold = 0.0;                    ///< [m]; 0 for no bell
    ruxTime _startTime;
    std::deque<pppPos> _positions; ///< the oldest first
    double _halfRange = 0.0;       ///< of the vertical axis [m]
};
