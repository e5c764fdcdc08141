#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::server {

// What the relay's WebSockets carry: the main device is told that commands wait, the other
// devices that the snapshot changed.
inline constexpr const char* wakeMainText = R"({"t":"cmd"})";
inline constexpr const char* wakeClientsText = R"({"t":"snapshot"})";

// Wake-ups for the live relay's WebSockets: a text published for an account's main device or
// for its other devices reaches every socket subscribed there. Carries no data; the devices ask
// over HTTP when woken. Behind this interface so that several server processes can share the
// wake-ups through their database later, without the routes knowing.
class LiveSignals {
public:
    enum class To { Main, Clients };
    using Listener = std::function<void(const std::string& text)>;

    virtual ~LiveSignals() = default;
    virtual void publish(std::int64_t account, To to, const std::string& text) = 0;
    // Answers a handle for unsubscribe. The listener may be called on any thread and must return
    // quickly.
    virtual std::uint64_t subscribe(std::int64_t account, To to, Listener listener) = 0;
    virtual void unsubscribe(std::uint64_t handle) = 0;
};

// The wake-ups of one server process.
class LocalSignals final : public LiveSignals {
public:
    void publish(std::int64_t account, To to, const std::string& text) override;
    std::uint64_t subscribe(std::int64_t account, To to, Listener listener) override;
    void unsubscribe(std::uint64_t handle) override;
    // Wakes every subscriber on side `to`, of every account.
    void publishToAll(To to, const std::string& text);

private:
    struct Subscriber {
        std::uint64_t handle;
        To to;
        Listener listener;
    };
    std::mutex m_mutex;
    std::uint64_t m_next = 0;
    std::unordered_map<std::int64_t, std::vector<Subscriber>> m_byAccount;
    std::unordered_map<std::uint64_t, std::int64_t> m_accountOf;
};

} // namespace kelvora::server
