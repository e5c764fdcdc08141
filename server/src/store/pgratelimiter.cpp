#include "store/pgratelimiter.h"

#include "util/secrets.h"

#include <algorithm>

namespace kelvora::server {

namespace {
constexpr std::int64_t sweepEveryMs = 60 * 1000;
}

RateLimiter::Attempt PgRateLimiter::attempt(const std::vector<Rule>& rules) {
    const std::int64_t now = m_clock.nowMs();
    const std::int64_t oldest = now - m_windowMs;  // attempts at or before it have aged out
    std::vector<std::pair<std::string, int>> keys; // digest, limit
    for (const Rule& rule : rules)
        keys.emplace_back(tokenDigest(rule.key), rule.limit);
    // Locked in one order everywhere, so two attempts sharing keys never wait for each other.
    std::sort(keys.begin(), keys.end());

    auto c = m_pool.take();
    std::int64_t lastSweep = m_lastSweep.load();
    if (now - lastSweep >= sweepEveryMs && m_lastSweep.compare_exchange_strong(lastSweep, now)) {
        // Keys nobody tried again for a while would otherwise stay for good.
        c->exec("DELETE FROM attempts WHERE at <= $1", pg::Params().integer(oldest));
    }
    pg::Transaction tx(*c);
    std::int64_t waitMs = 0;
    for (const auto& [key, limit] : keys) {
        c->exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", pg::Params().text(key));
        const pg::Result r =
            c->exec("SELECT at FROM attempts WHERE key = $1 AND at > $2 ORDER BY at, id",
                    pg::Params().text(key).integer(oldest));
        const int count = r.rows();
        if (count >= limit) {
            // Room comes back when the attempt that would bring the count below the limit ages
            // out.
            waitMs = std::max(waitMs, r.integer(count - limit, 0) + m_windowMs - now);
        }
    }
    Attempt result;
    if (waitMs > 0) {
        result.retryMinutes = retryMinutesOf(waitMs);
        return result;
    }
    result.allowed = true;
    result.id = static_cast<std::uint64_t>(c->exec("SELECT nextval('attempt_ids')").integer(0, 0));
    for (const auto& [key, limit] : keys)
        c->exec("INSERT INTO attempts(key, at, id) VALUES($1, $2, $3)",
                pg::Params().text(key).integer(now).integer(static_cast<std::int64_t>(result.id)));
    tx.commit();
    for (const Rule& rule : rules)
        result.keys.push_back(rule.key);
    return result;
}

void PgRateLimiter::forgive(const Attempt& attempt) {
    if (!attempt.allowed)
        return;
    auto c = m_pool.take();
    c->exec("DELETE FROM attempts WHERE id = $1",
            pg::Params().integer(static_cast<std::int64_t>(attempt.id)));
}

} // namespace kelvora::server
