/*
 * Keeps a fixed number of open connections, at least one, and lends them out one caller at a time;
 * take() waits while none is idle, and giveBack() wakes one waiter.
 */
#include "store/pgpool.h"

#include <algorithm>

namespace kelvora::server::pg {

Pool::Pool(const std::string& address, std::size_t size) {
    for (std::size_t i = 0; i < std::max<std::size_t>(size, 1); ++i)
        m_idle.push_back(std::make_unique<Connection>(address));
}

Pool::Lease Pool::take() {
    std::unique_ptr<Connection> c;
    {
        // Held only while choosing, so a slow reconnection below doesn't block other callers.
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [this] { return !m_idle.empty(); });
        c = std::move(m_idle.back());
        m_idle.pop_back();
    }
    // The database restarted or the network dropped since this connection's last use.
    if (!c->healthy())
        c->reset();
    return Lease(*this, std::move(c));
}

void Pool::giveBack(std::unique_ptr<Connection> c) {
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(c));
    }
    m_free.notify_one();
}

} // namespace kelvora::server::pg
