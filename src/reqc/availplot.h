#pragma once

#include "reqc/plotdata.h"
#include "reqc/timeplot.h"

/// One row a satellite: which windows were complete or had a gap or a slip, the first frequency
/// just above the row's line and the second just below.
class t_availPlot : public t_timePlot {
    Q_OBJECT

public:
    t_availPlot(QWidget* parent, const t_availDataMap& availDataMap);

    /// High enough to read every satellite's name.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int _numRows;
};
