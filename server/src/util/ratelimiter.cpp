#include "util/ratelimiter.h"

#include <algorithm>

namespace kelvora::server {

namespace {
constexpr std::int64_t sweepEveryMs = 60 * 1000;
}

int retryMinutesOf(std::int64_t waitMs) {
    return static_cast<int>(std::max<std::int64_t>(1, (waitMs + 59999) / 60000));
}

void MemoryRateLimiter::prune(std::deque<Entry>& entries, std::int64_t now) const {
    while (!entries.empty() && entries.front().at + m_windowMs <= now)
        entries.pop_front();
}

// Drops keys with nothing left in the window, so memory follows recent traffic only.
void MemoryRateLimiter::sweep(std::int64_t now) {
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        prune(it->second, now);
        it = it->second.empty() ? m_keys.erase(it) : std::next(it);
    }
}

RateLimiter::Attempt MemoryRateLimiter::attempt(const std::vector<Rule>& rules) {
    const std::int64_t now = m_clock.nowMs();
    std::lock_guard lock(m_mutex);
    // Every 4096 attempts, so a burst cannot pile keys up, and at least once a minute, so that
    // quiet times free what a burst left.
    if (++m_sinceSweep >= 4096 || now - m_lastSweep >= sweepEveryMs) {
        m_sinceSweep = 0;
        m_lastSweep = now;
        sweep(now);
    }
    Attempt result;
    std::int64_t waitMs = 0;
    for (const Rule& rule : rules) {
        auto found = m_keys.find(rule.key);
        if (found == m_keys.end())
            continue;
        prune(found->second, now);
        const auto count = static_cast<std::int64_t>(found->second.size());
        if (count >= rule.limit) {
            // Room comes back when the attempt that would bring the count below the limit ages out.
            const Entry& freeing = found->second[static_cast<std::size_t>(count - rule.limit)];
            waitMs = std::max(waitMs, freeing.at + m_windowMs - now);
        }
    }
    if (waitMs > 0) {
        result.retryMinutes = retryMinutesOf(waitMs);
        return result;
    }
    result.allowed = true;
    result.id = m_nextId++;
    for (const Rule& rule : rules) {
        m_keys[rule.key].push_back({now, result.id});
        result.keys.push_back(rule.key);
    }
    return result;
}

void MemoryRateLimiter::forgive(const Attempt& attempt) {
    if (!attempt.allowed)
        return;
    std::lock_guard lock(m_mutex);
    for (const std::string& key : attempt.keys) {
        auto found = m_keys.find(key);
        if (found == m_keys.end())
            continue;
        auto& entries = found->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const Entry& e) { return e.id == attempt.id; }),
                      entries.end());
    }
}

std::size_t MemoryRateLimiter::keyCount() {
    std::lock_guard lock(m_mutex);
    return m_keys.size();
}

} // namespace kelvora::server
