#pragma once

#include "http/reply.h"
#include "store/store.h"
#include "util/workpool.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvora::server {

// Open: no token is read. Owner: an owner-level token (an owner's or a main token). Staff: a
// staff phone's token.
enum class Access { Open, Owner, Staff };

// A request as the connection read it; only the router looks at its headers.
struct RawRequest {
    std::string method;
    std::string target; // path and query
    std::string authorization;
    std::string forwardedFor;
    std::string body;
    std::string peer; // the address of the connection's other end
};

// Finds the handler of a path and method, resolves the bearer token to its account, parses the
// body, and runs the handler: on the calling thread, or on the hashing pool for its Later part.
class Router {
public:
    Router(Store& store, WorkPool& pool) : m_store(store), m_pool(pool) {}

    // Behind a TLS proxy at this address, the client is the last address the proxy adds to
    // X-Forwarded-For.
    void trustProxy(std::string address) { m_trustedProxy = std::move(address); }
    void add(std::string method, std::string path, Access access, Handler handler);

    // Answers one request; `done` is called exactly once, on this thread or another.
    void handle(RawRequest request, std::function<void(Reply)> done) const;

    // The target without its query, with anything unprintable replaced: what the log shows.
    static std::string pathOf(std::string_view target);

private:
    struct Route {
        std::string method;
        Access access;
        Handler handler;
    };
    // The refusal for a request whose token does not fit the route, or none.
    std::optional<Reply> authorize(const RawRequest& raw, Access access, Caller& caller) const;
    void run(const Outcome& outcome, std::function<void(Reply)> done) const;

    Store& m_store;
    WorkPool& m_pool;
    std::string m_trustedProxy;
    std::unordered_map<std::string, std::vector<Route>> m_routes;
};

} // namespace kelvora::server
