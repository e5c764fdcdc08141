#pragma once

#include "http/connections.h"
#include "http/router.h"
#include "http/sessions.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>

namespace kelvora::server {

// The listening socket: accepts connections and hands each to its session, plain or TLS.
class HttpServer {
public:
    // Binds at once; throws when the address cannot be used. `tls` may be null.
    HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at,
               const Router& router, HttpLimits limits, boost::asio::ssl::context* tls);

    boost::asio::ip::tcp::endpoint local() const { return m_acceptor.local_endpoint(); }
    void start();
    // Safe from any thread: no new connections; idle ones close, busy ones after their answer.
    void stop();

private:
    void accept();

    boost::asio::io_context& m_io;
    const Router& m_router;
    HttpLimits m_limits;
    boost::asio::ssl::context* m_tls;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;
    std::shared_ptr<Connections> m_connections;
};

} // namespace kelvora::server
