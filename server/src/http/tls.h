#pragma once

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace kelvora::server {

// A TLS server context from a PEM certificate chain and its private key: TLS 1.2 or newer.
// Throws with a readable message when either file cannot be used.
std::unique_ptr<boost::asio::ssl::context> serverTls(const std::string& certFile,
                                                     const std::string& keyFile);

// A TLS client context that checks the server's certificate against the system's roots.
std::unique_ptr<boost::asio::ssl::context> clientTls();

} // namespace kelvora::server
