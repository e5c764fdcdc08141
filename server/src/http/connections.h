#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace kelvora::server {

// One open client connection, as the server sees it when it stops.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;
    // Safe from any thread: an idle connection closes now, a busy one after its answer.
    virtual void stop() = 0;
};

// The open connections, so that stopping the server can close the idle ones.
class Connections {
public:
    void add(const std::shared_ptr<Connection>& c);
    void remove(const Connection* c);
    // Stops every open connection and, from now on, each new one at once.
    void stopAll();

private:
    std::mutex m_mutex;
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> m_open;
    bool m_stopping = false;
};

} // namespace kelvora::server
