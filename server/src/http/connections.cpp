/*
 * Tracks open connections under one mutex, counting them in all and per address, and holds them
 * weakly so that tracking keeps none alive. A connection's stop() is called only after the mutex
 * is released.
 */
#include "http/connections.h"

#include <vector>

namespace kelvora::server {

Connections::Connections(std::size_t maxTotal, std::size_t maxPerAddress, std::string exempt)
    : m_maxTotal(maxTotal), m_maxPerAddress(maxPerAddress), m_exempt(std::move(exempt)) {}

bool Connections::add(const std::shared_ptr<Connection>& c, const std::string& address) {
    bool stopNow = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_open.size() >= m_maxTotal)
            return false;
        if (address != m_exempt) {
            std::size_t& fromThere = m_perAddress[address];
            if (fromThere >= m_maxPerAddress)
                return false;
            ++fromThere;
        }
        m_open[c.get()] = {c, address};
        // Read under the same lock that stopAll() takes, so a connection is either in the map for
        // its pass or stopped here.
        stopNow = m_stopping;
    }
    if (stopNow)
        c->stop();
    return true;
}

void Connections::remove(const Connection* c) {
    std::lock_guard lock(m_mutex);
    auto found = m_open.find(c);
    if (found == m_open.end())
        return;
    auto count = m_perAddress.find(found->second.address);
    if (count != m_perAddress.end() && --count->second == 0)
        m_perAddress.erase(count);
    m_open.erase(found);
}

void Connections::stopAll() {
    // Declared outside the lock: dropping the last reference destroys a session, whose destructor
    // calls remove() and would lock the mutex again.
    std::vector<std::shared_ptr<Connection>> live;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (auto& [key, open] : m_open)
            if (auto c = open.connection.lock())
                live.push_back(std::move(c));
    }
    for (auto& c : live)
        c->stop();
}

} // namespace kelvora::server
