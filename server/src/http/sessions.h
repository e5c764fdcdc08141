#pragma once

#include "http/connections.h"
#include "http/router.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kelvora::server {

struct HttpLimits {
    std::size_t maxHeader = 16u * 1024u;
    // A request's header must arrive within this time, and a connection that sends or takes
    // nothing for this long (between requests, or within a body or an answer) is closed.
    std::chrono::seconds ioTimeout{30};
    // Open connections in all and from one client address; more are closed at once. The
    // trusted proxy's connections count only towards the total.
    std::size_t maxConnections = 1000;
    std::size_t maxPerAddress = 100;
    std::string trustedProxy;
    // A WebSocket that receives nothing for this long is closed: the devices say "ping" every
    // 25 seconds and give up on a relay silent for 60.
    std::chrono::seconds socketIdle{70};
};

// Serves HTTP/1.1 on an accepted connection until the client closes it, it times out or the
// server stops; over TLS when `tls` is given.
void startSession(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls,
                  const Router& router, const HttpLimits& limits,
                  const std::shared_ptr<Connections>& connections);

} // namespace kelvora::server
