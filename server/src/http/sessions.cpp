#include "http/sessions.h"

#include "http/requestlog.h"
#include "http/socketsession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <type_traits>
#include <vector>

namespace kelvora::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The HTTP conversation, the same over a plain and a TLS stream (Derived gives stream() and
// close()). Everything of one connection runs on its strand.
//
// The header is read first, under one deadline. The router then decides from it alone: a request
// for no route, with the wrong method or token, or announcing a body larger than its route
// takes, is answered before a byte of its body is read. The body and the answer then move piece
// by piece, each piece with the whole timeout again: a slow transfer that keeps moving finishes,
// one that stops is closed.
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
                me->lowest().cancel();
        });
    }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    auto& stream() { return self().stream(); }
    auto& lowest() { return beast::get_lowest_layer(stream()); }
    std::shared_ptr<Derived> ptr() {
        return std::static_pointer_cast<Derived>(this->shared_from_this());
    }

    void readRequest() {
        if (m_stopping)
            return self().close();
        m_parser.emplace();
        // No limit yet: the route sets it once the header names it, before any body is read.
        m_parser->body_limit(boost::none);
        m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxHeader));
        lowest().expires_after(m_limits.ioTimeout);
        http::async_read_header(stream(), m_buffer, *m_parser,
                                beast::bind_front_handler(&HttpSession::onHeader, ptr()));
    }

    bool m_stopping = false;

private:
    // Answers a read that failed; false when the read succeeded.
    bool failed(beast::error_code ec) {
        if (!ec)
            return false;
        if (ec == http::error::body_limit) // a chunked body past its route's limit
            refuse(Reply::error(413, tooLarge));
        else if (ec == http::error::header_limit)
            refuse(Reply::error(431, "The request headers are too large."));
        else if (ec != http::error::end_of_stream && ec != http::error::partial_message &&
                 ec.category() == http::make_error_code(http::error::bad_method).category())
            refuse(Reply::error(400, "The request is not valid HTTP."));
        else
            self().close();
        return true;
    }

    void onHeader(beast::error_code ec, std::size_t) {
        if (m_parser->is_header_done()) {
            m_method = Router::pathOf(m_parser->get().method_string());
            m_path = Router::pathOf(m_parser->get().target());
        } else {
            m_method = m_path = "-";
        }
        if (failed(ec))
            return;
        http::request<http::string_body>& req = m_parser->get();
        m_raw = RawRequest();
        m_raw.method = std::string(req.method_string());
        m_raw.target = std::string(req.target());
        m_raw.authorization = std::string(req[http::field::authorization]);
        // Each proxy on the way may add a line of its own; together, in order, they are one list.
        const auto [first, last] = req.equal_range("X-Forwarded-For");
        for (auto line = first; line != last; ++line)
            m_raw.forwardedFor += (line == first ? "" : ",") + std::string(line->value());
        m_raw.peer = m_peer;
        m_version = req.version();
        auto admitted = m_router.admit(m_raw);
        // A request without a body leaves nothing unread: its connection may go on.
        if (Reply* refusal = std::get_if<Reply>(&admitted))
            return refuse(std::move(*refusal), m_version, m_parser->is_done() && req.keep_alive());
        m_admission = std::get<Router::Admission>(admitted);
        if (Router::isSocket(m_admission))
            return upgrade();
        const boost::optional<std::uint64_t> length = m_parser->content_length();
        if (length && *length > m_admission.maxBody)
            return refuse(Reply::error(413, tooLarge), m_version);
        m_parser->body_limit(m_admission.maxBody);
        // A client that asks first (curl does for bodies over 1 KB) is told to go on at once
        // rather than after its own wait, now that the route will read the body.
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            m_continue.emplace(http::status::continue_, m_version);
            lowest().expires_after(m_limits.ioTimeout);
            return http::async_write(stream(), *m_continue,
                                     beast::bind_front_handler(&HttpSession::onContinue, ptr()));
        }
        readBody();
    }

    // The connection becomes a WebSocket: the socket session takes the stream over and counts
    // as the open connection instead of this one.
    void upgrade() {
        if (!beast::websocket::is_upgrade(m_parser->get()))
            return refuse(Reply::error(426, "This address takes WebSocket connections only."),
                          m_version);
        using Socket = SocketSession<std::remove_reference_t<decltype(stream())>>;
        m_connections->remove(this);
        auto socket = std::make_shared<Socket>(std::move(stream()), m_connections,
                                               m_limits.socketIdle, m_path);
        if (!m_connections->add(socket, m_peer))
            return; // over the limits: dropping it closes the connection
        auto opened = m_router.openSocket(m_admission, m_raw, socket);
        if (Reply* refusal = std::get_if<Reply>(&opened))
            return socket->refuse(std::move(*refusal), m_version);
        socket->accept(m_parser->release(), std::move(std::get<SocketHooks>(opened)));
    }

    void onContinue(beast::error_code ec, std::size_t) {
        if (ec)
            return self().close();
        readBody();
    }

    void readBody() {
        if (m_parser->is_done())
            return onRequest();
        lowest().expires_after(m_limits.ioTimeout);
        http::async_read_some(stream(), m_buffer, *m_parser,
                              beast::bind_front_handler(&HttpSession::onBodyPart, ptr()));
    }

    void onBodyPart(beast::error_code ec, std::size_t) {
        if (!failed(ec))
            readBody();
    }

    void onRequest() {
        http::request<http::string_body>& req = m_parser->get();
        m_raw.body = std::move(req.body());
        m_keepAlive = req.keep_alive();
        m_started = std::chrono::steady_clock::now();
        m_busy = true;
        // The answer may come from another pool: it is posted back to this connection's strand,
        // and the tracked executor keeps the server running until it has been sent.
        auto home =
            asio::prefer(stream().get_executor(), asio::execution::outstanding_work.tracked);
        m_router.handle(m_admission, std::move(m_raw), [me = ptr(), home](Reply reply) {
            asio::post(home, [me, reply = std::move(reply)]() mutable {
                me->writeReply(std::move(reply));
            });
        });
    }

    // An answer without reading the request's body, if any: the connection closes after it,
    // unless `keepAlive` says nothing of it is left unread.
    void refuse(Reply reply, unsigned version = 11, bool keepAlive = false) {
        m_started = std::chrono::steady_clock::now();
        m_version = version;
        m_keepAlive = keepAlive;
        m_busy = true;
        writeReply(std::move(reply));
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
        m_serializer.emplace(*m_response);
        writeSome();
    }

    void writeSome() {
        lowest().expires_after(m_limits.ioTimeout);
        http::async_write_some(stream(), *m_serializer,
                               beast::bind_front_handler(&HttpSession::onWritePart, ptr()));
    }

    void onWritePart(beast::error_code ec, std::size_t) {
        if (!ec && !m_serializer->is_done())
            return writeSome();
        m_busy = false;
        const auto elapsed = std::chrono::steady_clock::now() - m_started;
        logRequest(m_method, m_path, m_status,
                   std::chrono::duration<double, std::milli>(elapsed).count());
        const bool again = !ec && m_response->keep_alive();
        m_serializer.reset();
        m_response.reset();
        if (!again)
            return self().close();
        readRequest();
    }

    static constexpr const char* tooLarge = "The request is too large.";

    const Router& m_router;
    const HttpLimits& m_limits;
    std::shared_ptr<Connections> m_connections;
    std::string m_peer;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    RawRequest m_raw;
    Router::Admission m_admission;
    std::optional<http::response<http::string_body>> m_response;
    std::optional<http::response_serializer<http::string_body>> m_serializer;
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
    // Over the limits the session is dropped at once, which closes the connection. Otherwise it
    // begins on its own strand, not on the one that accepted it.
    if (tls) {
        auto session = std::make_shared<TlsSession>(std::move(socket), *tls, router, limits,
                                                    connections, peer);
        if (connections->add(session, peer))
            asio::dispatch(session->stream().get_executor(), [session] { session->begin(); });
    } else {
        auto session =
            std::make_shared<PlainSession>(std::move(socket), router, limits, connections, peer);
        if (connections->add(session, peer))
            asio::dispatch(session->stream().get_executor(), [session] { session->begin(); });
    }
}

} // namespace kelvora::server
