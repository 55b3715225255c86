#include "support/reportpace.h"

#include <chrono>
#include <utility>

std::optional<int> t_reportPace::count() {
    ++_heldBack;
    return due();
}

std::optional<int> t_reportPace::due() {
    if (_heldBack == 0 || !_nextReport.expired()) {
        return std::nullopt;
    }
    _nextReport = t_deadline(_interval);
    return std::exchange(_heldBack, 0);
}

std::optional<int> t_reportPace::rest() {
    if (_heldBack == 0) {
        return std::nullopt;
    }
    return std::exchange(_heldBack, 0);
}

t_pacedReport::t_pacedReport(std::string summary, std::string unit)
    : _summary(std::move(summary)), _unit(std::move(unit)), _pace(std::chrono::minutes(1)) {}

std::optional<std::string> t_pacedReport::due() {
    const std::optional<int> records = _pace.due();
    return records ? std::optional(withCount(_summary, *records)) : std::nullopt;
}

std::optional<std::string> t_pacedReport::rest() {
    const std::optional<int> records = _pace.rest();
    return records ? std::optional(withCount(_summary, *records)) : std::nullopt;
}

std::string t_pacedReport::withCount(std::string_view text, int records) const {
    return std::string(text) + ", " + std::to_string(records) + ' ' + _unit +
           (records == 1 ? "" : "s") + std::string(kSkippedSinceLastReport);
}
