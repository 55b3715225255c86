#include "support/clock.h"

#include <algorithm>
#include <atomic>

namespace {

class t_systemClock : public t_clock {
public:
    t_duration utc() const override { return sinceEpoch<std::chrono::system_clock>(); }
    t_duration monotonic() const override { return sinceEpoch<std::chrono::steady_clock>(); }

private:
    template <typename Clock>
    static t_duration sinceEpoch() {
        return std::chrono::duration_cast<t_duration>(Clock::now().time_since_epoch());
    }
};

std::atomic<const t_clock*> installedClock = nullptr;

} // namespace

const t_clock& t_clock::current() {
    static const t_systemClock systemClock;
    const t_clock* installed = installedClock;
    return installed ? *installed : systemClock;
}

void t_clock::install(const t_clock* clock) {
    installedClock = clock;
}

t_deadline::t_deadline(t_clock::t_duration fromNow)
    : _end(t_clock::current().monotonic() + fromNow) {}

bool t_deadline::expired() const {
    return t_clock::current().monotonic() >= _end;
}

t_clock::t_duration t_deadline::nextWait(t_clock::t_duration limit) const {
    const t_clock& clock = t_clock::current();
    return std::clamp(clock.realWait(_end - clock.monotonic()), t_clock::t_duration::zero(), limit);
}
