#pragma once

#include "http/reply.h"
#include "store/store.h"
#include "util/workpool.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kelvora::server {

// Open: no token is read. Owner: an owner-level token (an owner's or a main token). Staff: a
// staff phone's token. Signed: any of them.
enum class Access { Open, Owner, Staff, Signed };

// A request as the connection read it; only the router looks at its headers.
struct RawRequest {
    std::string method;
    std::string target; // path and query
    std::string authorization;
    std::string forwardedFor;
    std::string body;
    std::string peer; // the address of the connection's other end
};

// Finds the handler of a path and method and resolves the bearer token to its account, from the
// header alone; then parses the body and runs the handler: on the calling thread, or on the
// hashing pool or the store pool for the part it leaves to them.
class Router {
    struct Route;

public:
    // The largest body of a route that does not name its own: every request but a sync push is
    // a small JSON object.
    static constexpr std::size_t smallBody = 64 * 1024;

    // A request whose header the router took: its route, its caller and the largest body the
    // route reads.
    struct Admission {
        const Route* route = nullptr;
        Caller caller;
        std::size_t maxBody = 0;
    };

    Router(Store& store, WorkPool& hashing, WorkPool& storeWork)
        : m_store(store), m_hashing(hashing), m_storeWork(storeWork) {}

    // Behind a TLS proxy at this address, the client is the last address the proxy adds to
    // X-Forwarded-For.
    void trustProxy(std::string address) { m_trustedProxy = std::move(address); }
    void add(std::string method, std::string path, Access access, Handler handler,
             std::size_t maxBody = smallBody);
    // A WebSocket at `path`, opened by a GET with the upgrade headers.
    void addSocket(std::string path, Access access, SocketOpener opener);

    // The route and caller of a request from its method, target and token, before its body is
    // read; or the refusal (404, 405, 401, 403).
    std::variant<Admission, Reply> admit(const RawRequest& head) const;
    // Answers an admitted request, its body now read; `done` is called exactly once, on this
    // thread or another.
    void handle(const Admission& admission, RawRequest request,
                std::function<void(Reply)> done) const;

    // True when the admitted route is a WebSocket.
    static bool isSocket(const Admission& admission) {
        return static_cast<bool>(admission.route->opener);
    }
    // Runs the socket route's opener for an admitted upgrade request.
    std::variant<SocketHooks, Reply> openSocket(const Admission& admission, const RawRequest& raw,
                                                std::weak_ptr<SocketPeer> peer) const;

    // The target without its query, with anything unprintable replaced: what the log shows.
    static std::string pathOf(std::string_view target);

private:
    struct Route {
        std::string method;
        Access access;
        Handler handler;
        std::size_t maxBody;
        SocketOpener opener; // set for a WebSocket route
    };
    // The refusal for a request whose token does not fit the route, or none.
    std::optional<Reply> authorize(const RawRequest& raw, Access access, Caller& caller) const;
    void run(Outcome outcome, std::function<void(Reply)> done) const;

    Store& m_store;
    WorkPool& m_hashing;
    WorkPool& m_storeWork;
    std::string m_trustedProxy;
    std::unordered_map<std::string, std::vector<Route>> m_routes;
};

} // namespace kelvora::server
