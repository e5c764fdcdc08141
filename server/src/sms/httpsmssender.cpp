/*
 * Posts a text message as JSON to a gateway over HTTP or HTTPS and reports the result through a
 * callback. The address is parsed once at construction, which also decides whether a TLS context
 * is made. Each send then starts a connection object of its own, which goes through resolve,
 * connect, an optional handshake, write and read, each handler starting the next step. Only the
 * pending handlers hold that object, through a shared pointer, so it disappears once the last one
 * has run.
 */
#include "sms/httpsmssender.h"

#include "http/tls.h"

#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>
#include <stdexcept>

namespace kelvora::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
constexpr auto timeout = std::chrono::seconds(15);

// One message: resolve, connect, (TLS handshake), write, read. Each step ends the call on error.
template <class Stream> class Post : public std::enable_shared_from_this<Post<Stream>> {
public:
    Post(asio::io_context& io, Stream stream, HttpSmsSender::Address address, std::string body,
         std::function<void(std::string)> done)
        : m_resolver(asio::make_strand(io)), m_stream(std::move(stream)),
          m_address(std::move(address)), m_done(std::move(done)) {
        // The request is built from m_address, because the address parameter has been moved from
        // by now.
        m_request.method(http::verb::post);
        m_request.target(m_address.target);
        m_request.set(http::field::host, m_address.host);
        m_request.set(http::field::content_type, "application/json");
        m_request.set(http::field::user_agent, "kelvora-server");
        m_request.body() = std::move(body);
        // Derives the Content-Length header from the body, so it has to follow the body's
        // assignment.
        m_request.prepare_payload();
    }

    // Kept apart from the constructor because shared_from_this works only once a shared_ptr owns
    // the object.
    void start() {
        m_resolver.async_resolve(
            m_address.host, m_address.port,
            beast::bind_front_handler(&Post::onResolve, this->shared_from_this()));
    }

private:
    auto& lowest() { return beast::get_lowest_layer(m_stream); }

    // Empties m_done before calling it, so a second call does nothing, and what the callback
    // captured is released as soon as it returns.
    void finish(const std::string& error) {
        if (m_done)
            std::exchange(m_done, nullptr)(error);
    }

    void onResolve(beast::error_code ec, tcp::resolver::results_type found) {
        if (ec)
            return finish("cannot find " + m_address.host + ": " + ec.message());
        // This deadline covers the connect and, for TLS, the handshake too, as nothing renews it
        // before write().
        lowest().expires_after(timeout);
        lowest().async_connect(
            found, beast::bind_front_handler(&Post::onConnect, this->shared_from_this()));
    }

    void onConnect(beast::error_code ec, const tcp::endpoint&) {
        if (ec)
            return finish("cannot connect to " + m_address.host + ": " + ec.message());
        // Has to be decided at compile time: a plain tcp_stream has no native_handle or handshake,
        // so the other branch would not compile for it.
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            write();
        } else {
            // The gateway's name goes into the handshake and is checked against its certificate.
            if (!SSL_set_tlsext_host_name(m_stream.native_handle(), m_address.host.c_str()))
                return finish("cannot set the gateway's name for TLS");
            m_stream.set_verify_callback(asio::ssl::host_name_verification(m_address.host));
            m_stream.async_handshake(asio::ssl::stream_base::client,
                                     [me = this->shared_from_this()](beast::error_code e) {
                                         if (e)
                                             return me->finish("TLS with the gateway failed: " +
                                                               e.message());
                                         me->write();
                                     });
        }
    }

    void write() {
        // Starts a fresh 15 seconds, shared by sending the request and reading the answer.
        lowest().expires_after(timeout);
        http::async_write(m_stream, m_request,
                          beast::bind_front_handler(&Post::onWrite, this->shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        if (ec)
            return finish("cannot send to the gateway: " + ec.message());
        http::async_read(m_stream, m_buffer, m_response,
                         beast::bind_front_handler(&Post::onRead, this->shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec)
            return finish("no answer from the gateway: " + ec.message());
        const unsigned status = m_response.result_int();
        // An empty text means success: 204 gives "", while 302 gives "the gateway answered 302",
        // because redirects are not followed.
        finish(status >= 200 && status < 300 ? std::string()
                                             : "the gateway answered " + std::to_string(status));
        // The result is already reported, so a failure to shut the socket down changes nothing and
        // is dropped.
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    tcp::resolver m_resolver;
    Stream m_stream;
    HttpSmsSender::Address m_address;
    std::function<void(std::string)> m_done;
    http::request<http::string_body> m_request;
    beast::flat_buffer m_buffer;
    http::response<http::string_body> m_response;
};
} // namespace

// Cuts the address from the left: scheme, then everything up to the first slash or question mark
// as host and port, then the rest as target. Throws std::invalid_argument when a part is unusable,
// so a sender cannot be constructed with such an address.
HttpSmsSender::Address HttpSmsSender::parse(const std::string& url) {
    Address a;
    std::string rest;
    if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else if (url.rfind("https://", 0) == 0) {
        a.secure = true;
        rest = url.substr(8);
    } else {
        throw std::invalid_argument("the SMS address must start with http:// or https://");
    }
    const auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    // A request target has to begin with a slash, so "?k=1" becomes "/?k=1".
    if (a.target.front() == '?')
        a.target.insert(a.target.begin(), '/');
    if (authority.find('@') != std::string::npos)
        throw std::invalid_argument("the SMS address cannot hold a user name");
    const auto bracket = authority.rfind(']');
    const auto colon = authority.rfind(':');
    // Only a colon after the closing bracket starts a port. In "[::1]" the last colon is at 2 and
    // the bracket at 4, so the default port applies; in "[::1]:8443" the colon at 5 splits off
    // "8443".
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        a.port = authority.substr(colon + 1);
        authority.resize(colon);
    } else {
        a.port = a.secure ? "443" : "80";
    }
    // The brackets are URL syntax only; the resolver needs the bare IPv6 address.
    if (authority.size() > 2 && authority.front() == '[' && authority.back() == ']')
        authority = authority.substr(1, authority.size() - 2);
    a.host = authority;
    if (a.host.empty() || a.port.empty() ||
        a.port.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("the SMS address has no usable host and port");
    return a;
}

HttpSmsSender::HttpSmsSender(asio::io_context& io, const std::string& url)
    : m_io(io), m_address(parse(url)) {
    // Stays null for http addresses; send() dereferences it only when the address is secure.
    if (m_address.secure)
        m_tls = clientTls();
}

HttpSmsSender::~HttpSmsSender() = default;

std::string HttpSmsSender::where() const {
    // The port appears even if the configured address left it out, since parse fills in 443 or 80.
    return (m_address.secure ? "https://" : "http://") + m_address.host + ":" + m_address.port;
}

// Returns once the resolve is started; the remaining steps and the callback need m_io to be
// running. The two branches differ only in the stream type, which fixes at compile time whether
// Post does a handshake.
void HttpSmsSender::send(const std::string& to, const std::string& text,
                         std::function<void(std::string error)> done) {
    const std::string body = nlohmann::json{{"to", to}, {"text", text}}.dump();
    if (m_address.secure) {
        using Stream = beast::ssl_stream<beast::tcp_stream>;
        std::make_shared<Post<Stream>>(m_io, Stream(asio::make_strand(m_io), *m_tls), m_address,
                                       body, std::move(done))
            ->start();
    } else {
        std::make_shared<Post<beast::tcp_stream>>(m_io, beast::tcp_stream(asio::make_strand(m_io)),
                                                  m_address, body, std::move(done))
            ->start();
    }
}

} // namespace kelvora::server
