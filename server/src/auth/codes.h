#pragma once

#include "auth/services.h"
#include "http/router.h"

namespace kelvora::server {

// A sign-in code is six digits, valid for ten minutes, used once, and dead after five wrong
// tries.
inline constexpr std::int64_t codeValidMs = 10 * 60 * 1000;
inline constexpr int codeTries = 5;

// What the store keeps of a code: never the digits themselves.
std::string codeDigest(const std::string& phone, const std::string& code);
// The refusal for a code that cannot be used, or none when it is right; it is used up only by
// Store::consumeCode once the request succeeds.
std::optional<Reply> codeRefusal(Services& services, const std::string& phone,
                                 const std::string& code);

// POST /auth/otp/send {"phone"}: makes a code and sends it by text message, or answers it as
// "devCode" on a development server without a message sender.
void addCodeRoutes(Router& router, Services& services);

} // namespace kelvora::server
