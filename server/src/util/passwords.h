#pragma once

#include <string>
#include <string_view>

namespace kelvora::server {

// Passwords and PINs are kept only as Argon2id hashes (libsodium's crypto_pwhash_str, 19 MiB
// and 2 passes; the parameters and a random salt are part of the stored text). Each call takes
// tens of milliseconds on purpose: the server runs them on its hashing pool, never on the threads
// that serve requests.
std::string hashSecret(std::string_view secret);
// False also for a stored text that is not such a hash.
bool verifySecret(const std::string& stored, std::string_view secret);
// A hash of a random secret that nobody knows: checked when the login is unknown, so a wrong
// login takes as long as a wrong password and does not tell which logins exist.
const std::string& decoyHash();

} // namespace kelvora::server
