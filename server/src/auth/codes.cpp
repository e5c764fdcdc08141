/*
 * Sends one-time sign-in codes and judges the ones typed back. The send route checks the number
 * and the message setup, counts the attempt, stores a digest of a fresh code, and only then sends
 * the code or returns it. codeRefusal later digests the typed code in the same way and lets the
 * store compare, so both sides must pass the phone in the same spelling.
 */
#include "auth/codes.h"

#include "http/requestlog.h"
#include "util/secrets.h"
#include "util/textcheck.h"

namespace kelvora::server {

// The phone is part of the digested text, so the same code sent to two numbers gives two different
// digests.
std::string codeDigest(const std::string& phone, const std::string& code) {
    return tokenDigest(phone + ":" + code);
}

std::optional<Reply> codeRefusal(Services& services, const std::string& phone,
                                 const std::string& code) {
    // The store decides from the digest, the time and the allowed tries; this switch only words
    // its verdict.
    switch (services.store.checkCode(phone, codeDigest(phone, code), services.clock.nowMs(),
                                     codeTries)) {
    case CodeCheck::Ok:
        return std::nullopt;
    case CodeCheck::Wrong:
        return Reply::error(401, "The code is wrong. Check it and try again.");
    case CodeCheck::Expired:
        return Reply::error(401, "The code has expired. Send a new code.");
    case CodeCheck::TooManyTries:
        return Reply::error(401, "Too many wrong codes. Send a new code.");
    case CodeCheck::None:
        break;
    }
    return Reply::error(401, "No code was sent to this number, or it was already used. Send a "
                             "new code.");
}

void addCodeRoutes(Router& router, Services& s) {
    router.add("POST", "/auth/otp/send", Access::Open, [&s](const Request& req) -> Outcome {
        // The trimmed number is used from here on, so spaces around it make no new rate-limit key
        // or digest.
        const std::string phone = trimmed(req.text("phone"));
        if (!isMobile(phone))
            return Reply::error(400, "Enter a valid 10 digit mobile number.");
        if (!s.sms && !s.devOtp)
            return Reply::error(503, "Text messages are not set up on this server.");
        // Every message sent counts, successful or not: each one costs money and bothers a phone.
        const RateLimiter::Attempt attempt = s.attempt("code-send", phone, req.client);
        if (!attempt.allowed)
            return tooManyAttempts(attempt);
        const std::string code = newCode();
        // One clock reading serves for both times, so the code lives exactly 600,000 ms.
        const std::int64_t now = s.clock.nowMs();
        s.store.putCode(phone, codeDigest(phone, code), now, now + codeValidMs);
        if (!s.sms)
            return Reply::ok({{"devCode", code}});
        // The work runs after the handler has returned, so phone and code are captured by value.
        // Services is captured by reference and must outlive the routes.
        return Async{[&s, phone, code](std::function<void(Reply)> done) {
            const std::string text =
                "Your kelvora sign-in code is " + code + ". It is valid for 10 minutes.";
            s.sms->send(phone, text, [done](const std::string& error) {
                if (error.empty())
                    return done(Reply::ok());
                logLine("text message not sent: " + error);
                done(Reply::error(502,
                                  "The text message could not be sent. Try again in a minute."));
            });
        }};
    });
}

} // namespace kelvora::server
