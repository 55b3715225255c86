#pragma once

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_draw.h>

#include <memory>
#include <vector>

/// Labels hours (the modified Julian date times 24) with their time of day.
class t_scaleDrawTime : public QwtScaleDraw {
public:
    QwtText label(double hours) const override;
};

/// What the plots over time share: a white canvas, the time axis and a legend at the right.
class t_timePlot : public QwtPlot {
    Q_OBJECT

public:
    /// Left to itself, a plot without samples would scale its time axis to no time in particular.
    /// Then it takes that of `other`.
    void followTimeAxis(const QwtPlot& other);

protected:
    explicit t_timePlot(QWidget* parent);

    /// Gives a curve a copy of the samples, and shows it.
    void addCurve(std::unique_ptr<QwtPlotCurve> curve, const std::vector<double>& hours,
                  const std::vector<double>& values);
    /// A curve that is drawn as rectangles of `size` pixels, without a line.
    std::unique_ptr<QwtPlotCurve> makeMarks(const QString& name, const QColor& color,
                                            QSize size) const;
    /// Says in the middle of the canvas why it is empty.
    void addNote(const QString& text);
    /// In the small font of legends and labels.
    QwtText smallText(const QString& text, const QColor& color) const;
};
