#pragma once

#include "reqc/plotdata.h"
#include "reqc/timeplot.h"

/// The number of satellites and the position dilution of precision over time.
class t_dopPlot : public t_timePlot {
    Q_OBJECT

public:
    t_dopPlot(QWidget* parent, const t_dopData& dop);
};
