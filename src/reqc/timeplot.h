#pragma once

#include <qwt_plot.h>
#include <qwt_scale_draw.h>

#include <vector>

class QwtPlotCurve;

/// Labels hours (the modified Julian date times 24) with their time of day.
class t_scaleDrawTime : public QwtScaleDraw {
public:
    QwtText label(double hours) const override;
};

/// What the plots over time share: a white canvas, the time axis and a legend at the right.
class t_timePlot : public QwtPlot {
    Q_OBJECT

protected:
    explicit t_timePlot(QWidget* parent);

    /// A curve on the bottom and left axes, which the plot owns. The samples are copied.
    QwtPlotCurve* addCurve(const QwtText& name, const std::vector<double>& hours,
                           const std::vector<double>& values);
    /// Likewise, drawn as rectangles of `size` pixels.
    QwtPlotCurve* addMarks(const QString& name, const std::vector<double>& hours,
                           const std::vector<double>& values, const QColor& color, QSize size);
    /// In the small font of the titles of axes.
    QwtText smallText(const QString& text, const QColor& color) const;
};
