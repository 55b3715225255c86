/*
 * Keeps the latest latency of each charted stream as its bar, in milliseconds.
 */
#include "gui/ruxfigurelate.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr double kMsPerSecond = 1e3;
constexpr double kMsPerMinute = 60e3;

constexpr t_barUnit kUnits[] = {
    {"ms", 1.0, 200.0, kMsPerSecond},
    {"sec", kMsPerSecond, kMsPerSecond, kMsPerMinute},
    {"min", kMsPerMinute, kMsPerMinute, HUGE_VAL},
};

} // namespace

ruxFigureLate::ruxFigureLate(QWidget* parent) : t_barChart(parent, kUnits) {}

void ruxFigureLate::slotNewLatency(const QByteArray& staID, double clate) {
    // The sign is dropped: -0.25 s gives a bar of 250 ms.
    const double latencyMs = std::abs(clate) * kMsPerSecond;
    // Streams without a bar are ignored, and a value that is not finite leaves the old one
    // standing.
    if (const auto bar = _values.find(staID); bar != _values.end() && std::isfinite(latencyMs)) {
        bar->second = latencyMs;
    }
}

QColor ruxFigureLate::barColor(int position) const {
    return QColor::fromHsv(180, 200, QRandomGenerator(position).bounded(120, 220));
}
