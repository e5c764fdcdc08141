#pragma once

#include "store/pgconn.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kelvora::server::pg {

// A fixed number of connections to one database, each used by one caller at a time; a caller
// waits while all are out.
class Pool {
public:
    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> c) : m_pool(pool), m_c(std::move(c)) {}
        ~Lease() { m_pool.giveBack(std::move(m_c)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *m_c; }
        Connection* operator->() { return m_c.get(); }

    private:
        Pool& m_pool;
        std::unique_ptr<Connection> m_c;
    };

    // Opens every connection at once, so a wrong address or an unreachable database shows at
    // start; throws Error then.
    Pool(const std::string& address, std::size_t size);

    Lease take();

private:
    void giveBack(std::unique_ptr<Connection> c);

    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

} // namespace kelvora::server::pg
