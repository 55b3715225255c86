#pragma once

#include <chrono>

/// The program's only source of time. Tests install their own, so that none waits for minutes.
class t_clock {
public:
    using t_duration = std::chrono::milliseconds;

    virtual ~t_clock() = default;

    /// UTC since 1970-01-01, without leap seconds. It may be stepped.
    virtual t_duration utc() const = 0;
    /// Time since an arbitrary start. It never steps.
    virtual t_duration monotonic() const = 0;
    /// How long a thread may really block while `wanted` passes on this clock.
    virtual t_duration realWait(t_duration wanted) const { return wanted; }

    static const t_clock& current();
    /// Replaces the system's clock, which null brings back. The clock must outlive its users.
    static void install(const t_clock* clock);
};

/// The end of a wait, on the replaceable clock.
class t_deadline {
public:
    explicit t_deadline(t_clock::t_duration fromNow);

    bool expired() const;
    /// How long to block, at most `limit`, before asking expired() again.
    t_clock::t_duration nextWait(t_clock::t_duration limit = std::chrono::hours(24)) const;

private:
    t_clock::t_duration _end;
};
