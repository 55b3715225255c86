#include "gui/ruxfigure.h"

#include <QRandomGenerator>

#include <cmath>
#include <utility>

namespace {

/// Frames of one second that make an averaging period.
constexpr int MAXCOUNTER = 10;

constexpr t_barUnit kUnits[] = {
    {"bps", 1.0, 200.0, 1e3},
    {"kbps", 1e3, 1e3, 1e6},
    {"Mbps", 1e6, 1e6, HUGE_VAL},
};

} // namespace

ruxFigure::ruxFigure(QWidget* parent) : t_barChart(parent, kUnits) {}

void ruxFigure::updateMountPoints() {
    t_barChart::updateMountPoints();
    _bits.clear();
    _numFrames = 0;
}

void ruxFigure::slotNewData(const QByteArray& staID, double nbyte) {
    if (_values.contains(staID)) {
        _bits[staID] += 8.0 * nbyte;
    }
}

void ruxFigure::slotNextAnimationFrame() {
    if (++_numFrames == MAXCOUNTER) {
        for (auto& [staID, mean] : _values) {
            mean = std::exchange(_bits[staID], 0.0) / MAXCOUNTER;
        }
        _numFrames = 0;
    }
    update();
}

QColor ruxFigure::barColor(int position) const {
    // Seeded by the position, so that a bar keeps its colour however many there are.
    QColor color(QRandomGenerator(position).generate());
    color.setAlpha(150);
    return color;
}
