#pragma once

#include "util/clock.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::server {

// Counts sign-in, code and PIN attempts per key ("login:{email}", "address:{ip}", ...) in a
// sliding window. An attempt counts from the moment it is let through, so a burst cannot slip
// past while its hashes are still running; a successful one is taken back, so that only failures
// (and attempts not yet decided) use up the allowance.
class RateLimiter {
public:
    struct Rule {
        std::string key;
        int limit;
    };
    struct Attempt {
        bool allowed = false;
        // When refused: whole minutes until the fullest key has room again (at least 1).
        int retryMinutes = 0;
        std::uint64_t id = 0;
        std::vector<std::string> keys;
    };

    virtual ~RateLimiter() = default;
    // Lets the attempt through and counts it under every key when each is below its limit;
    // otherwise counts nothing.
    virtual Attempt attempt(const std::vector<Rule>& rules) = 0;
    // Takes a successful attempt back.
    virtual void forgive(const Attempt& attempt) = 0;
};

// The whole minutes of a wait in milliseconds, at least 1.
int retryMinutesOf(std::int64_t waitMs);

// The counts in this process's memory, for a server that is alone with its data.
class MemoryRateLimiter final : public RateLimiter {
public:
    MemoryRateLimiter(const Clock& clock, std::int64_t windowMs)
        : m_clock(clock), m_windowMs(windowMs) {}

    Attempt attempt(const std::vector<Rule>& rules) override;
    void forgive(const Attempt& attempt) override;
    // How many keys are held (those with attempts in the window, and a few that just aged out).
    std::size_t keyCount();

private:
    struct Entry {
        std::int64_t at;
        std::uint64_t id;
    };
    void prune(std::deque<Entry>& entries, std::int64_t now) const;
    void sweep(std::int64_t now);

    const Clock& m_clock;
    std::int64_t m_windowMs;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Entry>> m_keys;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_sinceSweep = 0;
    std::int64_t m_lastSweep = 0;
};

} // namespace kelvora::server
