#include "relay/pgsignals.h"

#include "http/requestlog.h"

#include <algorithm>
#include <charconv>
#include <poll.h>

namespace kelvora::server {

namespace {
// A fixed name: a channel is an identifier in the SQL text and cannot be a bound parameter.
constexpr const char* channel = "kelvora_live";
constexpr const char* listenSql = "LISTEN kelvora_live";
// How long the listening thread waits on its socket before it looks whether to stop.
constexpr int pollMs = 200;

// The payload: the account, 'm' (the main device) or 'c' (the other devices), and the text.
std::string payloadOf(std::int64_t account, LiveSignals::To to, const std::string& text) {
    return std::to_string(account) + (to == LiveSignals::To::Main ? " m " : " c ") + text;
}
} // namespace

PgSignals::PgSignals(const std::string& address, pg::Pool& publishing)
    : m_address(address), m_pool(publishing) {
    openListening();
    m_thread = std::thread([this] { listen(); });
}

PgSignals::~PgSignals() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PgSignals::openListening() {
    auto c = std::make_unique<pg::Connection>(m_address);
    c->exec(listenSql);
    m_listening = std::move(c);
}

void PgSignals::publish(std::int64_t account, To to, const std::string& text) {
    try {
        auto c = m_pool.take();
        c->exec("SELECT pg_notify($1, $2)",
                pg::Params().text(channel).text(payloadOf(account, to, text)));
    } catch (const std::exception& e) {
        // The devices also poll; this process's own sockets are woken at least.
        logLine(std::string("live wake-up not shared with other servers: ") + e.what());
        m_local.publish(account, to, text);
    }
}

std::uint64_t PgSignals::subscribe(std::int64_t account, To to, Listener listener) {
    return m_local.subscribe(account, to, std::move(listener));
}

void PgSignals::unsubscribe(std::uint64_t handle) {
    m_local.unsubscribe(handle);
}

bool PgSignals::pause(int ms) {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

void PgSignals::listen() {
    int retryMs = 0;
    while (pause(0)) {
        if (!m_listening) {
            try {
                openListening();
            } catch (const std::exception& e) {
                retryMs = std::clamp(retryMs * 2, 250, 5000);
                logLine(std::string("live wake-ups: cannot listen again yet: ") + e.what());
                pause(retryMs);
                continue;
            }
            retryMs = 0;
            logLine("live wake-ups: listening again");
            // What was published meanwhile went unheard: every device here asks once now.
            try {
                m_local.publishToAll(To::Main, wakeMainText);
                m_local.publishToAll(To::Clients, wakeClientsText);
            } catch (const std::exception& e) {
                logLine(std::string("live wake-up not delivered: ") + e.what());
            }
            continue;
        }
        pollfd waiting{m_listening->socket(), POLLIN, 0};
        poll(&waiting, 1, pollMs);
        if (!m_listening->healthy()) {
            logLine("live wake-ups: the listening connection ended");
            m_listening.reset();
            continue;
        }
        for (const pg::Notification& n : m_listening->takeNotifications()) {
            if (n.channel != channel)
                continue;
            // A failing subscriber must not end the wake-ups of the whole process.
            try {
                deliver(n.payload);
            } catch (const std::exception& e) {
                logLine(std::string("live wake-up not delivered: ") + e.what());
            }
        }
    }
}

void PgSignals::deliver(const std::string& payload) {
    std::int64_t account = 0;
    const char* end = payload.data() + payload.size();
    const auto [at, ec] = std::from_chars(payload.data(), end, account);
    if (ec != std::errc() || end - at < 3 || at[0] != ' ' || (at[1] != 'm' && at[1] != 'c') ||
        at[2] != ' ')
        return; // not one of ours
    m_local.publish(account, at[1] == 'm' ? To::Main : To::Clients, std::string(at + 3, end));
}

} // namespace kelvora::server
