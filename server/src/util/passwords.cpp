/*
 * Wraps libsodium's password hashing, with the cost fixed here for new hashes; a check takes its
 * cost from the stored text, so older hashes still verify after these constants change.
 */
#include "util/passwords.h"

#include "util/secrets.h"

#include <sodium.h>
#include <stdexcept>

namespace kelvora::server {

namespace {
constexpr unsigned long long passes = 2;
constexpr std::size_t memoryBytes = 19u * 1024u * 1024u;
} // namespace

std::string hashSecret(std::string_view secret) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), passes, memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing");
    return out;
}

bool verifySecret(const std::string& stored, std::string_view secret) {
    if (stored.empty())
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), secret.data(), secret.size()) == 0;
}

const std::string& decoyHash() {
    // Made once, on the first call, which therefore takes as long as a full hash.
    static const std::string hash = hashSecret(randomHex(16));
    return hash;
}

} // namespace kelvora::server
