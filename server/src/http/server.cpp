/*
 * Listens on one address and starts a session for each accepted socket. The accept loop, its retry
 * timer and the shutdown run on the acceptor's strand, so they never overlap and need no lock.
 * start() and stop() only post to that strand, so the server object must outlive the handlers
 * still queued there.
 */
#include "http/server.h"

#include "http/requestlog.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

namespace kelvora::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(asio::io_context& io, const tcp::endpoint& at, const Router& router,
                       HttpLimits limits, asio::ssl::context* tls)
    : m_io(io), m_router(router), m_limits(limits), m_tls(tls), m_acceptor(asio::make_strand(io)),
      m_retry(m_acceptor.get_executor()),
      m_connections(std::make_shared<Connections>(m_limits.maxConnections, m_limits.maxPerAddress,
                                                  m_limits.trustedProxy)) {
    m_acceptor.open(at.protocol());
    // Must be set before bind(): it lets a restarted server take the port while old connections
    // still linger in the system.
    m_acceptor.set_option(asio::socket_base::reuse_address(true));
    m_acceptor.bind(at);
    m_acceptor.listen(asio::socket_base::max_listen_connections);
}

void HttpServer::start() {
    asio::post(m_acceptor.get_executor(), [this] { accept(); });
}

void HttpServer::accept() {
    m_acceptor.async_accept(
        asio::make_strand(m_io), [this](boost::system::error_code ec, tcp::socket socket) {
            // Closing the acceptor ends the pending accept with an error; returning first keeps a
            // normal stop out of the log and ends the loop.
            if (!m_acceptor.is_open())
                return;
            if (ec) {
                // Out of descriptors or the like: wait a moment rather than spin.
                logLine("accept failed: " + ec.message());
                m_retry.expires_after(std::chrono::milliseconds(100));
                m_retry.async_wait([this](boost::system::error_code wait) {
                    // The wait may have finished just before stop() cancelled it, so the acceptor
                    // is checked as well.
                    if (!wait && m_acceptor.is_open())
                        accept();
                });
                return;
            }
            startSession(std::move(socket), m_tls, m_router, m_limits, m_connections);
            accept();
        });
}

void HttpServer::stop() {
    asio::post(m_acceptor.get_executor(), [this] {
        boost::system::error_code ec;
        // Closed before stopAll(), so no further accept begins while the open connections are
        // being stopped.
        m_acceptor.close(ec);
        m_retry.cancel();
        m_connections->stopAll();
    });
}

} // namespace kelvora::server
