#pragma once

#include <string>
#include <string_view>

namespace kelvora::server {

// Prepares libsodium; false when it cannot run (the server then refuses to start).
bool initSecrets();

// A bearer token: 256 random bits as URL-safe Base64 text.
std::string newToken();
// What the store keeps of a token: its SHA-256 digest in hexadecimal, so a copy of the database
// holds no usable token.
std::string tokenDigest(std::string_view token);
// Six random decimal digits, each code equally likely.
std::string newCode();
// Lower-case hexadecimal text of `bytes` random bytes.
std::string randomHex(std::size_t bytes);

} // namespace kelvora::server
