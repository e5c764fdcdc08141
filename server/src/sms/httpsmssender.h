#pragma once

#include "sms/smssender.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

namespace kelvora::server {

// The usual form of an SMS gateway: POST {"to": "9876543210", "text": "..."} as JSON to an
// http:// or https:// address; any 2xx answer means the gateway took the message.
class HttpSmsSender final : public SmsSender {
public:
    struct Address {
        bool secure = false;
        std::string host;
        std::string port;
        std::string target; // path and query
    };
    // Throws std::invalid_argument for an address that is not http:// or https://.
    static Address parse(const std::string& url);

    HttpSmsSender(boost::asio::io_context& io, const std::string& url);
    ~HttpSmsSender() override;

    void send(const std::string& to, const std::string& text,
              std::function<void(std::string error)> done) override;

    // Where messages go, without the path and query (which may hold the gateway's key).
    std::string where() const;

private:
    boost::asio::io_context& m_io;
    Address m_address;
    std::unique_ptr<boost::asio::ssl::context> m_tls;
};

} // namespace kelvora::server
