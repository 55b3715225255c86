#pragma once

#include <QWidget>

#include <map>
#include <span>

/// A unit of a bar chart's scale, for the values below `limit`.
struct t_barUnit {
    const char* name;
    double size;  ///< in the unit of the values
    double step;  ///< of the scale label, likewise
    double limit; ///< likewise
};

/// A chart with one bar for each stream of "mountPoints". Arriving data only changes the values;
/// a timer repaints once a second.
class t_barChart : public QWidget {
public:
    struct t_scale {
        double top; ///< the value of a bar of full height
        QString label;
        QString zeroLabel;
    };

    /// Starts afresh with the streams that are configured now.
    virtual void updateMountPoints();
    /// The scale that fits the largest value.
    t_scale scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    /// `units` are in ascending order and outlive the chart.
    t_barChart(QWidget* parent, std::span<const t_barUnit> units);

    virtual void slotNextAnimationFrame() { update(); }
    virtual QColor barColor(int position) const = 0;
    void paintEvent(QPaintEvent* event) override;

    std::map<QByteArray, double> _values; ///< by station id

private:
    double maximum() const;

    std::span<const t_barUnit> _units;
};
