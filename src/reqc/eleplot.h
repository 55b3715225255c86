#pragma once

#include "reqc/plotdata.h"
#include "reqc/timeplot.h"

/// The elevation of every satellite over time, each in a colour of its own.
class t_elePlot : public t_timePlot {
    Q_OBJECT

public:
    t_elePlot(QWidget* parent, const t_availDataMap& availDataMap);

    QSize sizeHint() const override;
};
