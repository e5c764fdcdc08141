#pragma once

#include <cstdint>
#include <string>

namespace kelvora::server {

// The one source of the current time (code and starting-PIN expiry, rate-limit windows), so
// tests can move the server's time forward while it runs.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970.
    virtual std::int64_t nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
};

// For tests: the time is the number of milliseconds written in a file, read at every use; while
// the file is missing or holds no number, the system time.
class FileClock final : public Clock {
public:
    explicit FileClock(std::string path) : m_path(std::move(path)) {}
    std::int64_t nowMs() const override;

private:
    std::string m_path;
    SystemClock m_system;
};

} // namespace kelvora::server
