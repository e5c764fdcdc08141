#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kelvora::server {

// One open client connection, as the server sees it when it stops.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;
    // Safe from any thread: an idle connection closes now, a busy one after its answer.
    virtual void stop() = 0;
};

// The open connections: at most so many in all and from one client address, and all of them
// reachable so that stopping the server can close the idle ones.
class Connections {
public:
    // Connections from `exempt` (a TLS proxy in front, which carries every client) count only
    // towards the total.
    Connections(std::size_t maxTotal, std::size_t maxPerAddress, std::string exempt = {});

    // Counts a new connection from `address`; false, counting nothing, when the server or that
    // address has as many open as allowed.
    bool add(const std::shared_ptr<Connection>& c, const std::string& address);
    // Safe for a connection that was never counted.
    void remove(const Connection* c);
    // Stops every open connection and, from now on, each new one at once.
    void stopAll();

private:
    struct Open {
        std::weak_ptr<Connection> connection;
        std::string address;
    };

    const std::size_t m_maxTotal;
    const std::size_t m_maxPerAddress;
    const std::string m_exempt;
    std::mutex m_mutex;
    std::unordered_map<const Connection*, Open> m_open;
    std::unordered_map<std::string, std::size_t> m_perAddress;
    bool m_stopping = false;
};

} // namespace kelvora::server
