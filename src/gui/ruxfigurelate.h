#pragma once

#include "gui/barchart.h"

/// The latency chart: how late each stream's newest observations were.
class ruxFigureLate : public t_barChart {
    Q_OBJECT

public:
    explicit ruxFigureLate(QWidget* parent);

public slots:
    /// `clate` is in seconds.
    void slotNewLatency(const QByteArray& staID, double clate);

protected:
    QColor barColor(int position) const override;
};
