#include "support/reportpace.h"

#include <utility>

std::optional<int> t_reportPace::count() {
    ++_heldBack;
    if (!_nextReport.expired()) {
        return std::nullopt;
    }
    _nextReport = t_deadline(_interval);
    return std::exchange(_heldBack, 0);
}
