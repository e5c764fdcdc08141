#pragma once

#include "relay/livesignals.h"
#include "store/pgpool.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kelvora::server {

// The relay's wake-ups shared by every server process on one PostgreSQL database: a publish is
// a NOTIFY, and each process LISTENs on a connection of its own and wakes its own subscribers.
// The publishing process hears its own NOTIFY too, so a publish is never also delivered here
// directly: each subscriber is woken once.
class PgSignals final : public LiveSignals {
public:
    // Listens on a new connection to `address` before answering, so that no wake-up published
    // after the start is missed; throws pg::Error when it cannot. Publishes on `publishing`.
    PgSignals(const std::string& address, pg::Pool& publishing);
    ~PgSignals() override;
    PgSignals(const PgSignals&) = delete;
    PgSignals& operator=(const PgSignals&) = delete;

    void publish(std::int64_t account, To to, const std::string& text) override;
    std::uint64_t subscribe(std::int64_t account, To to, Listener listener) override;
    void unsubscribe(std::uint64_t handle) override;

private:
    void openListening();
    void listen();
    void deliver(const std::string& payload);
    // Waits up to `ms` unless asked to stop; false once asked.
    bool pause(int ms);

    std::string m_address;
    pg::Pool& m_pool;
    LocalSignals m_local;
    std::unique_ptr<pg::Connection> m_listening; // used by the listening thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace kelvora::server
