#pragma once

#include "http/connections.h"
#include "http/router.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstddef>
#include <memory>

namespace kelvora::server {

struct HttpLimits {
    // The largest request body. A push of 200 menu items, each with its photo (a JPEG of at most
    // 30 KB, 41 KB as Base64) is about 8.4 MB; the limit leaves twice that.
    std::size_t maxBody = 16u * 1024u * 1024u;
    std::size_t maxHeader = 16u * 1024u;
    // A request must arrive completely within this time; so must an answer be taken.
    std::chrono::seconds ioTimeout{30};
};

// Serves HTTP/1.1 on an accepted connection until the client closes it, it times out or the
// server stops; over TLS when `tls` is given.
void startSession(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls,
                  const Router& router, const HttpLimits& limits,
                  const std::shared_ptr<Connections>& connections);

} // namespace kelvora::server
