#pragma once

#include "store/store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvora::server {

// An answer: a status and a JSON text. Every answer of the server is JSON, refusals included.
struct Reply {
    unsigned status = 200;
    std::string body;
    std::string allow; // for 405: the methods the path takes

    static Reply json(unsigned status, const nlohmann::json& value);
    static Reply ok(const nlohmann::json& value = nlohmann::json::object()) {
        return json(200, value);
    }
    // {"error": text}: the text is shown to the cashier as it is.
    static Reply error(unsigned status, std::string_view text);
};

// Who sent a request, resolved once by the router from the bearer token.
struct Caller {
    std::int64_t account = 0;
    TokenKind kind = TokenKind::Owner;
    std::int64_t staffLogin = 0;
};

// What a handler sees: never the headers.
struct Request {
    nlohmann::json body; // the JSON object of a POST; an empty object for a GET
    std::map<std::string, std::string> query;
    Caller caller;      // valid on routes that need a token
    std::string client; // the client's address, for rate limits

    // The member as text; empty when absent or not a text.
    std::string text(const char* member) const;
};

// Work a handler leaves for the hashing pool: it runs there and its reply is sent.
using Later = std::function<Reply()>;
class WorkPool;

// Store work that may take long (a push's synced commit, a pull's page): it runs on the store's
// own small pool, so that the threads serving connections never wait for it; or on `pool` when
// the route names one of its own.
struct StoreWork {
    std::function<Reply()> work;
    WorkPool* pool = nullptr;
};
// Work a handler starts itself (outgoing network calls): it calls the function exactly once, or
// throws without calling it.
using Async = std::function<void(std::function<void(Reply)> done)>;
using Outcome = std::variant<Reply, Later, StoreWork, Async>;
using Handler = std::function<Outcome(const Request&)>;

// A WebSocket the server holds open, as its route sees it.
class SocketPeer {
public:
    virtual ~SocketPeer() = default;
    // Safe from any thread: the text is sent after those queued before it.
    virtual void send(std::string text) = 0;
};

// What a WebSocket route sets up for one opened socket.
struct SocketHooks {
    // Runs for each text received; answers the text to send back, or none.
    std::function<std::optional<std::string>(const std::string& text)> onText;
    // Runs once when the socket has closed.
    std::function<void()> onClose;
};

// Opens a WebSocket route for a socket: its hooks, or the refusal answered instead of the
// upgrade. The route keeps only a weak reference to the peer.
using SocketOpener =
    std::function<std::variant<SocketHooks, Reply>(const Request&, std::weak_ptr<SocketPeer>)>;

} // namespace kelvora::server
