#include "http/sessions.h"

#include "http/requestlog.h"

#include <boost/asio/execution.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <vector>

namespace kelvora::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

void Connections::add(const std::shared_ptr<Connection>& c) {
    bool stopNow = false;
    {
        std::lock_guard lock(m_mutex);
        m_open[c.get()] = c;
        stopNow = m_stopping;
    }
    if (stopNow)
        c->stop();
}

void Connections::remove(const Connection* c) {
    std::lock_guard lock(m_mutex);
    m_open.erase(c);
}

void Connections::stopAll() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (auto& [key, weak] : m_open)
            if (auto c = weak.lock())
                open.push_back(std::move(c));
    }
    for (auto& c : open)
        c->stop();
}

namespace {

// The HTTP conversation, the same over a plain and a TLS stream (Derived gives stream() and
// close()). Everything of one connection runs on its strand.
template <class Derived> class HttpSession : public Connection {
public:
    HttpSession(const Router& router, const HttpLimits& limits,
                std::shared_ptr<Connections> connections, std::string peer)
        : m_router(router), m_limits(limits), m_connections(std::move(connections)),
          m_peer(std::move(peer)) {}
    ~HttpSession() override { m_connections->remove(this); }

    void stop() override {
        asio::post(self().stream().get_executor(), [me = ptr()] {
            me->m_stopping = true;
            if (!me->m_busy)
                beast::get_lowest_layer(me->stream()).cancel();
        });
    }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    auto& stream() { return self().stream(); }
    std::shared_ptr<Derived> ptr() {
        return std::static_pointer_cast<Derived>(this->shared_from_this());
    }

    void readRequest() {
        if (m_stopping)
            return self().close();
        m_parser.emplace();
        m_parser->body_limit(m_limits.maxBody);
        m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxHeader));
        beast::get_lowest_layer(stream()).expires_after(m_limits.ioTimeout);
        http::async_read_header(stream(), m_buffer, *m_parser,
                                beast::bind_front_handler(&HttpSession::onHeader, ptr()));
    }

    bool m_stopping = false;

private:
    // Answers a read that failed; false when the read succeeded.
    bool failed(beast::error_code ec) {
        if (m_parser->is_header_done()) {
            m_method = Router::pathOf(m_parser->get().method_string());
            m_path = Router::pathOf(m_parser->get().target());
        } else {
            m_method = m_path = "-";
        }
        m_started = std::chrono::steady_clock::now();
        if (ec == http::error::body_limit)
            refuse(413, "The request is too large.");
        else if (ec == http::error::header_limit)
            refuse(431, "The request headers are too large.");
        else if (ec && ec != http::error::end_of_stream && ec != http::error::partial_message &&
                 ec.category() == http::make_error_code(http::error::bad_method).category())
            refuse(400, "The request is not valid HTTP.");
        else if (ec)
            self().close();
        return bool(ec);
    }

    void onHeader(beast::error_code ec, std::size_t) {
        if (failed(ec))
            return;
        // A client that asks first (curl does for bodies over 1 KB) is told to go on at once
        // rather than after its own wait; the size was already checked against the limit.
        if (beast::iequals(m_parser->get()[http::field::expect], "100-continue")) {
            m_continue.emplace(http::status::continue_, m_parser->get().version());
            return http::async_write(stream(), *m_continue,
                                     beast::bind_front_handler(&HttpSession::onContinue, ptr()));
        }
        readBody();
    }

    void onContinue(beast::error_code ec, std::size_t) {
        if (ec)
            return self().close();
        readBody();
    }

    void readBody() {
        http::async_read(stream(), m_buffer, *m_parser,
                         beast::bind_front_handler(&HttpSession::onRead, ptr()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (failed(ec))
            return;

        http::request<http::string_body>& req = m_parser->get();
        RawRequest raw;
        raw.method = std::string(req.method_string());
        raw.target = std::string(req.target());
        raw.authorization = std::string(req[http::field::authorization]);
        raw.forwardedFor = std::string(req["X-Forwarded-For"]);
        raw.body = std::move(req.body());
        raw.peer = m_peer;
        m_version = req.version();
        m_keepAlive = req.keep_alive();
        m_busy = true;
        // The answer may come from the hashing pool: it is posted back to this connection's
        // strand, and the tracked executor keeps the server running until it has been sent.
        auto home =
            asio::prefer(stream().get_executor(), asio::execution::outstanding_work.tracked);
        m_router.handle(std::move(raw), [me = ptr(), home](Reply reply) {
            asio::post(home, [me, reply = std::move(reply)]() mutable {
                me->writeReply(std::move(reply));
            });
        });
    }

    void refuse(unsigned status, const char* text) {
        m_version = 11;
        m_keepAlive = false;
        m_busy = true;
        writeReply(Reply::error(status, text));
    }

    void writeReply(Reply reply) {
        m_response.emplace();
        m_response->version(m_version);
        m_response->result(reply.status);
        m_response->set(http::field::server, "kelvora-server");
        m_response->set(http::field::content_type, "application/json");
        m_response->set(http::field::cache_control, "no-store");
        if (!reply.allow.empty())
            m_response->set(http::field::allow, reply.allow);
        m_response->keep_alive(m_keepAlive && !m_stopping);
        m_response->body() = std::move(reply.body);
        m_response->prepare_payload();
        m_status = reply.status;
        beast::get_lowest_layer(stream()).expires_after(m_limits.ioTimeout);
        http::async_write(stream(), *m_response,
                          beast::bind_front_handler(&HttpSession::onWrite, ptr()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        m_busy = false;
        const auto elapsed = std::chrono::steady_clock::now() - m_started;
        logRequest(m_method, m_path, m_status,
                   std::chrono::duration<double, std::milli>(elapsed).count());
        const bool again = !ec && m_response->keep_alive();
        m_response.reset();
        if (!again)
            return self().close();
        readRequest();
    }

    const Router& m_router;
    const HttpLimits& m_limits;
    std::shared_ptr<Connections> m_connections;
    std::string m_peer;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::optional<http::response<http::string_body>> m_response;
    std::optional<http::response<http::empty_body>> m_continue;
    std::string m_method;
    std::string m_path;
    std::chrono::steady_clock::time_point m_started;
    unsigned m_version = 11;
    unsigned m_status = 0;
    bool m_keepAlive = false;
    bool m_busy = false;
};

class PlainSession final : public HttpSession<PlainSession> {
public:
    PlainSession(tcp::socket&& socket, const Router& router, const HttpLimits& limits,
                 std::shared_ptr<Connections> connections, std::string peer)
        : HttpSession(router, limits, std::move(connections), std::move(peer)),
          m_stream(std::move(socket)) {}

    beast::tcp_stream& stream() { return m_stream; }
    void begin() { readRequest(); }
    // Closes our side and reads what the client still sends (the rest of a refused body) for a
    // few seconds: closing with unread bytes would reset the connection and the client might
    // lose the answer before reading it.
    void close() {
        beast::error_code ec;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (m_stopping)
            return;
        m_stream.expires_after(std::chrono::seconds(5));
        drain();
    }

private:
    void drain() {
        m_discard.resize(16 * 1024);
        m_stream.async_read_some(asio::buffer(m_discard),
                                 [me = ptr()](beast::error_code ec, std::size_t) {
                                     if (!ec && !me->m_stopping)
                                         me->drain();
                                 });
    }

    beast::tcp_stream m_stream;
    std::vector<char> m_discard;
};

class TlsSession final : public HttpSession<TlsSession> {
public:
    TlsSession(tcp::socket&& socket, asio::ssl::context& tls, const Router& router,
               const HttpLimits& limits, std::shared_ptr<Connections> connections, std::string peer)
        : HttpSession(router, limits, std::move(connections), std::move(peer)),
          m_stream(std::move(socket), tls) {}

    beast::ssl_stream<beast::tcp_stream>& stream() { return m_stream; }
    void begin() {
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(10));
        m_stream.async_handshake(asio::ssl::stream_base::server,
                                 beast::bind_front_handler(&TlsSession::onHandshake, ptr()));
    }
    void close() {
        if (m_stopping) {
            beast::get_lowest_layer(m_stream).close();
            return;
        }
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(5));
        m_stream.async_shutdown([me = ptr()](beast::error_code) {});
    }

private:
    void onHandshake(beast::error_code ec) {
        if (!ec)
            readRequest();
    }

    beast::ssl_stream<beast::tcp_stream> m_stream;
};

} // namespace

void startSession(tcp::socket socket, asio::ssl::context* tls, const Router& router,
                  const HttpLimits& limits, const std::shared_ptr<Connections>& connections) {
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec)
        return;
    std::string peer = remote.address().to_string();
    if (tls) {
        auto session = std::make_shared<TlsSession>(std::move(socket), *tls, router, limits,
                                                    connections, std::move(peer));
        connections->add(session);
        session->begin();
    } else {
        auto session = std::make_shared<PlainSession>(std::move(socket), router, limits,
                                                      connections, std::move(peer));
        connections->add(session);
        session->begin();
    }
}

} // namespace kelvora::server
