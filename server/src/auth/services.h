#pragma once

#include "http/reply.h"
#include "sms/smssender.h"
#include "store/store.h"
#include "util/clock.h"
#include "util/ratelimiter.h"

#include <optional>
#include <string>

namespace kelvora::server {

// Sign-in, code and PIN attempts allowed per login (or phone, or account) and per client
// address in the rate limiter's window.
struct AttemptLimits {
    int perLogin = 10;
    int perAddress = 30;
};

// What the endpoints share; main builds it once.
struct Services {
    Store& store;
    const Clock& clock;
    RateLimiter& limiter;
    AttemptLimits limits;
    SmsSender* sms = nullptr; // none: codes only with devOtp
    bool devOtp = false;

    // Counts an attempt under "{kind}:{key}" and under the client's address. Checked before any
    // hashing, so a flood of wrong passwords costs the server nothing but this count.
    RateLimiter::Attempt attempt(const std::string& kind, const std::string& key,
                                 const std::string& client);
    // A new owner token of the account, kept by its digest only.
    std::string issueOwnerToken(std::int64_t account, const std::string& device);
};

// 429 with the wait in minutes.
Reply tooManyAttempts(const RateLimiter::Attempt& attempt);

} // namespace kelvora::server
