/*
 * Makes tokens, codes and digests from libsodium's random and hash functions; initSecrets has to
 * succeed before the others are used.
 */
#include "util/secrets.h"

#include <cstdio>
#include <sodium.h>
#include <vector>

namespace kelvora::server {

namespace {
std::string hex(const unsigned char* bytes, std::size_t n) {
    // sodium_bin2hex also writes a closing NUL, so the buffer has one byte more, which pop_back
    // drops.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}
} // namespace

bool initSecrets() {
    // sodium_init gives 1 when it already ran, so a repeated call succeeds too.
    return sodium_init() >= 0;
}

std::string newToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_ENCODED_LEN(sizeof bytes, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, sizeof bytes, variant);
    // The encoded length counts the closing NUL: 32 bytes give 43 characters, and the text is cut
    // there.
    out.resize(out.find('\0'));
    return out;
}

std::string tokenDigest(std::string_view token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return hex(digest, sizeof digest);
}

std::string newCode() {
    char text[8];
    // Zero-padded to keep six digits: 42 becomes "000042".
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
    return text;
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    return hex(buf.data(), buf.size());
}

} // namespace kelvora::server
