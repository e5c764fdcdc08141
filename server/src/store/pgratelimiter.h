#pragma once

#include "store/pgpool.h"
#include "util/ratelimiter.h"

#include <atomic>

namespace kelvora::server {

// The attempt counts in the PostgreSQL database, so that every server on it counts against the
// same limits: a second server must not double the tries a guesser gets. Keys are kept as their
// SHA-256 digests (no email or phone number in the table); each key is locked while it is
// counted, so attempts at the same moment on several servers cannot all slip in.
class PgRateLimiter final : public RateLimiter {
public:
    PgRateLimiter(pg::Pool& pool, const Clock& clock, std::int64_t windowMs)
        : m_pool(pool), m_clock(clock), m_windowMs(windowMs) {}

    Attempt attempt(const std::vector<Rule>& rules) override;
    void forgive(const Attempt& attempt) override;

private:
    pg::Pool& m_pool;
    const Clock& m_clock;
    std::int64_t m_windowMs;
    std::atomic<std::int64_t> m_lastSweep{0};
};

} // namespace kelvora::server
