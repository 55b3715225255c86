#pragma once

#include "gui/barchart.h"

/// The throughput chart: each stream's mean bit rate over ten seconds.
class ruxFigure : public t_barChart {
    Q_OBJECT

public:
    explicit ruxFigure(QWidget* parent);

    void updateMountPoints() override;

public slots:
    void slotNewData(const QByteArray& staID, double nbyte);

protected:
    void slotNextAnimationFrame() override;
    QColor barColor(int position) const override;

private:
    std::map<QByteArray, double> _bits; ///< received in this period, by station id
    int _numFrames = 0;                 ///< of this period
};
