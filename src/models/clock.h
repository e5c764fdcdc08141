#pragma once

#include <chrono>

using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// The one source of the current time for the store and the application state, so that tests can
// pin the date (financial years, daily tokens, twelve-hour-old orders, today's takings).
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // Milliseconds since the epoch, rounded down.
    long long nowMs() const;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
};

// A clock that stands still until it is set or advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint t) : m_now(t) {}
    TimePoint now() const override { return m_now; }
    void set(TimePoint t) { m_now = t; }
    void advance(std::chrono::microseconds d) { m_now += d; }

private:
    TimePoint m_now;
};
