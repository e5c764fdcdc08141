/*
 * Supplies the endpoints' shared steps: counting an attempt, wording the refusal, and issuing an
 * owner token.
 */
#include "auth/services.h"

#include "util/secrets.h"

namespace kelvora::server {

RateLimiter::Attempt Services::attempt(const std::string& kind, const std::string& key,
                                       const std::string& client) {
    // The kind in the key keeps one login's counts for different kinds apart, while the address
    // count is shared by them.
    return limiter.attempt(
        {{kind + ":" + key, limits.perLogin}, {"address:" + client, limits.perAddress}});
}

std::string Services::issueOwnerToken(std::int64_t account, const std::string& device) {
    // Only the digest is stored, so the returned token cannot be read back later.
    std::string token = newToken();
    store.addOwnerToken(account, tokenDigest(token), device, clock.nowMs());
    return token;
}

Reply tooManyAttempts(const RateLimiter::Attempt& attempt) {
    const int minutes = attempt.retryMinutes;
    return Reply::error(429, "Too many attempts. Try again in " + std::to_string(minutes) +
                                 (minutes == 1 ? " minute." : " minutes."));
}

} // namespace kelvora::server
