/*
 * Builds the two TLS contexts, one for accepted connections and one for outgoing ones, each with
 * TLS 1.2 as its floor.
 */
#include "http/tls.h"

#include <openssl/ssl.h>
#include <stdexcept>

namespace kelvora::server {

namespace ssl = boost::asio::ssl;

std::unique_ptr<ssl::context> serverTls(const std::string& certFile, const std::string& keyFile) {
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                     ssl::context::no_sslv3 | ssl::context::single_dh_use);
    // The options above rule out SSL 2 and 3 but not TLS 1.0 and 1.1; this floor does.
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    ctx->use_certificate_chain_file(certFile, ec);
    if (ec)
        throw std::runtime_error("cannot use the certificate " + certFile + ": " + ec.message());
    ctx->use_private_key_file(keyFile, ssl::context::pem, ec);
    if (ec)
        throw std::runtime_error("cannot use the private key " + keyFile + ": " + ec.message());
    // Compares the key with the certificate held in the same context, so it has to follow both
    // loads.
    if (SSL_CTX_check_private_key(ctx->native_handle()) != 1)
        throw std::runtime_error("the private key " + keyFile + " does not match the certificate");
    return ctx;
}

std::unique_ptr<ssl::context> clientTls() {
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_default_verify_paths();
    // Without this mode the handshake would go on even when the server's certificate led to no
    // known root.
    ctx->set_verify_mode(ssl::verify_peer);
    return ctx;
}

} // namespace kelvora::server
