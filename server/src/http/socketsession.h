#pragma once

// The WebSocket a connection becomes after an upgrade request, over a plain or a TLS stream.
// Only included by sessions.cpp, which makes one for each kind of stream.
#include "http/connections.h"
#include "http/reply.h"
#include "http/requestlog.h"
#include "http/router.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

namespace kelvora::server {

// The texts a live socket carries are short ("ping", wake-ups); anything longer is a fault.
inline constexpr std::size_t maxSocketMessage = 4096;
// At most this many texts wait to be sent to a client that does not read; more close it.
inline constexpr std::size_t maxSocketBacklog = 64;

template <class Stream> class SocketSession final : public Connection, public SocketPeer {
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

public:
    SocketSession(Stream&& stream, std::shared_ptr<Connections> connections,
                  std::chrono::seconds idle, std::string path)
        : m_ws(std::move(stream)), m_connections(std::move(connections)), m_idle(idle),
          m_path(std::move(path)) {}
    ~SocketSession() override { m_connections->remove(static_cast<Connection*>(this)); }

    // Opens the socket with the upgrade request and the route's hooks.
    void accept(Request request, SocketHooks hooks) {
        namespace websocket = boost::beast::websocket;
        m_hooks = std::move(hooks);
        m_request = std::move(request);
        boost::beast::get_lowest_layer(m_ws).expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::seconds(10);
        // The devices say "ping" every 25 seconds; a socket silent for longer than the idle
        // limit is gone.
        timeout.idle_timeout = m_idle;
        timeout.keep_alive_pings = false;
        m_ws.set_option(timeout);
        m_ws.read_message_max(maxSocketMessage);
        m_ws.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(boost::beast::http::field::server, "kelvora-server");
        }));
        m_started = std::chrono::steady_clock::now();
        m_ws.async_accept(m_request, [me = self()](boost::beast::error_code ec) {
            me->logRequest(ec ? 400 : 101);
            if (ec)
                return me->closed();
            me->m_open = true;
            me->read();
            me->writeNext();
        });
    }

    // Answers the upgrade request with a refusal and closes.
    void refuse(Reply reply, unsigned version) {
        namespace http = boost::beast::http;
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(version);
        response->result(reply.status);
        response->set(http::field::server, "kelvora-server");
        response->set(http::field::content_type, "application/json");
        response->keep_alive(false);
        response->body() = std::move(reply.body);
        response->prepare_payload();
        m_started = std::chrono::steady_clock::now();
        m_status = reply.status;
        boost::beast::get_lowest_layer(m_ws).expires_after(std::chrono::seconds(10));
        http::async_write(m_ws.next_layer(), *response,
                          [me = self(), response](boost::beast::error_code, std::size_t) {
                              me->logRequest(me->m_status);
                              me->m_closed = true;
                              boost::beast::get_lowest_layer(me->m_ws).close();
                          });
    }

    void send(std::string text) override {
        boost::asio::post(m_ws.get_executor(), [me = self(), text = std::move(text)]() mutable {
            if (me->m_open && !me->m_closed && !me->m_closing)
                me->queue(std::move(text));
        });
    }

    void stop() override {
        boost::asio::post(m_ws.get_executor(), [me = self()] {
            if (me->m_closed || me->m_closing)
                return;
            me->m_closing = true;
            if (!me->m_open)
                return boost::beast::get_lowest_layer(me->m_ws).close();
            // A write in flight closes the socket when it ends: one write at a time.
            if (me->m_queue.empty())
                me->closeNow();
        });
    }

private:
    std::shared_ptr<SocketSession> self() {
        return std::static_pointer_cast<SocketSession>(Connection::shared_from_this());
    }

    void logRequest(unsigned status) {
        const auto elapsed = std::chrono::steady_clock::now() - m_started;
        kelvora::server::logRequest("GET", m_path, status,
                                    std::chrono::duration<double, std::milli>(elapsed).count());
        m_request = {}; // its headers are not needed any more
    }

    void read() {
        m_ws.async_read(m_buffer, [me = self()](boost::beast::error_code ec, std::size_t) {
            if (ec)
                return me->closed();
            if (me->m_ws.got_text() && me->m_hooks.onText) {
                const std::string text = boost::beast::buffers_to_string(me->m_buffer.data());
                if (std::optional<std::string> answer = me->m_hooks.onText(text))
                    me->queue(std::move(*answer));
            }
            me->m_buffer.consume(me->m_buffer.size());
            me->read();
        });
    }

    void queue(std::string text) {
        if (m_queue.size() >= maxSocketBacklog)
            return stop();
        m_queue.push_back(std::move(text));
        if (m_queue.size() == 1)
            writeNext();
    }

    // One write in flight; the queue behind it.
    void writeNext() {
        if (m_queue.empty() || m_closed || m_closing)
            return;
        m_ws.text(true);
        m_ws.async_write(boost::asio::buffer(m_queue.front()),
                         [me = self()](boost::beast::error_code ec, std::size_t) {
                             if (ec)
                                 return me->closed();
                             me->m_queue.pop_front();
                             if (me->m_closing)
                                 return me->closeNow();
                             me->writeNext();
                         });
    }

    void closeNow() {
        m_queue.clear();
        m_ws.async_close(boost::beast::websocket::close_code::going_away,
                         [me = self()](boost::beast::error_code) {});
    }

    void closed() {
        if (m_closed)
            return;
        m_closed = true;
        m_queue.clear();
        if (m_hooks.onClose)
            m_hooks.onClose();
        m_hooks = {};
    }

    boost::beast::websocket::stream<Stream> m_ws;
    std::shared_ptr<Connections> m_connections;
    std::chrono::seconds m_idle;
    std::string m_path; // for the log
    Request m_request;
    SocketHooks m_hooks;
    boost::beast::flat_buffer m_buffer;
    std::deque<std::string> m_queue;
    std::chrono::steady_clock::time_point m_started;
    unsigned m_status = 0;
    bool m_open = false;
    bool m_closing = false;
    bool m_closed = false;
};

} // namespace kelvora::server
