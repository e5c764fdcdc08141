/*
 * Keeps one process's wake-up listeners in memory and calls them by account and side. Subscribing
 * files a listener under its account and notes that account under a new handle, and unsubscribing
 * follows the note back to the right list. The two maps must change together, so one mutex guards
 * both.
 */
#include "relay/livesignals.h"

#include <algorithm>

namespace kelvora::server {

// Since it calls copies, a listener may still run just after another thread's unsubscribe has
// returned.
void LocalSignals::publish(std::int64_t account, To to, const std::string& text) {
    std::vector<Listener> targets;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_byAccount.find(account);
        if (found == m_byAccount.end())
            return;
        for (const Subscriber& s : found->second)
            if (s.to == to)
                targets.push_back(s.listener);
    }
    // Outside the lock: a listener may unsubscribe or publish itself.
    for (const Listener& l : targets)
        l(text);
}

void LocalSignals::publishToAll(To to, const std::string& text) {
    std::vector<Listener> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [account, subscribers] : m_byAccount)
            for (const Subscriber& s : subscribers)
                if (s.to == to)
                    targets.push_back(s.listener);
    }
    for (const Listener& l : targets)
        l(text);
}

std::uint64_t LocalSignals::subscribe(std::int64_t account, To to, Listener listener) {
    std::lock_guard lock(m_mutex);
    const std::uint64_t handle = ++m_next;
    m_byAccount[account].push_back({handle, to, std::move(listener)});
    m_accountOf[handle] = account;
    return handle;
}

void LocalSignals::unsubscribe(std::uint64_t handle) {
    std::lock_guard lock(m_mutex);
    auto account = m_accountOf.find(handle);
    // An unknown handle, or one already removed, changes nothing.
    if (account == m_accountOf.end())
        return;
    auto found = m_byAccount.find(account->second);
    if (found != m_byAccount.end()) {
        std::erase_if(found->second, [handle](const Subscriber& s) { return s.handle == handle; });
        // Drops the empty list, so accounts without subscribers do not pile up in the map.
        if (found->second.empty())
            m_byAccount.erase(found);
    }
    m_accountOf.erase(account);
}

} // namespace kelvora::server
