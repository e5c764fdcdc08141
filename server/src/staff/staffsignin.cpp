/*
 * Signs staff in with a login and PIN, and lets a signed-in member choose a new PIN. Both handlers
 * check the input and ask the rate limiter before returning deferred work, so a refused caller
 * costs no hashing. The deferred part does the PIN work, writes to the store and forgives the
 * attempt only after that write succeeds. The store is given digests of the session tokens; the
 * tokens themselves go out in the answer.
 */
#include "staff/staffsignin.h"

#include "staff/staffrules.h"
#include "util/passwords.h"
#include "util/secrets.h"
#include "util/textcheck.h"

namespace kelvora::server {

namespace {
// Shared by malformed input, an unknown login and a wrong PIN, so the answer does not reveal which
// logins exist.
const char* const wrongPin = "Wrong mobile number, email or PIN.";

Outcome signIn(Services& s, const Request& req) {
    const std::string typed = trimmed(req.text("login"));
    const std::optional<std::string> login = cleanLogin(typed);
    const std::string pin = req.text("pin");
    if (typed.empty() || pin.empty())
        return Reply::error(400, "Enter your mobile number or email and your PIN.");
    // Comes before the limiter, so input that could not match any login does not use up an
    // attempt.
    if (!login || !isPin(pin))
        return Reply::error(401, wrongPin);
    const RateLimiter::Attempt attempt = s.attempt("staff-login", *login, req.client);
    if (!attempt.allowed)
        return tooManyAttempts(attempt);
    const std::optional<StaffLogin> found = s.store.staffLoginByLogin(*login);
    const std::string device = clipped(trimmed(req.text("device")), 200);
    return Later{[&s, attempt, found, pin, device]() {
        // An unknown login is checked against a decoy, so it takes as long as a wrong PIN.
        const bool right = verifySecret(found ? found->pinHash : decoyHash(), pin);
        // Both are tested, because a PIN that happened to match the decoy must still be refused.
        if (!found || !right)
            return Reply::error(401, wrongPin);
        const std::int64_t now = s.clock.nowMs();
        // Checked after the PIN, so only someone who knows it learns that it has expired.
        if (found->mustChange && now - found->pinSetAt > startPinValidMs)
            return Reply::error(403,
                                "Your starting PIN has expired. Ask the owner to set a new one.");
        const std::string token = newToken();
        // An empty text means no main token, as for a waiter or kitchen login; the store call and
        // the answer below both rely on that.
        const std::string mainToken = mayRunMain(found->role) ? newToken() : std::string();
        // The login was read before the slow PIN check, so the store can still refuse it here; the
        // device then has to sign in again.
        if (!s.store.startStaffSession(*found, tokenDigest(token),
                                       mainToken.empty() ? std::string() : tokenDigest(mainToken),
                                       device, now))
            return Reply::error(409, "Your login was changed just now. Sign in again.");
        const std::optional<Account> account = s.store.accountById(found->account);
        s.limiter.forgive(attempt);
        nlohmann::json answer = {{"token", token},
                                 {"name", found->name},
                                 {"role", found->role},
                                 {"uid", found->uid},
                                 {"restaurant", account ? account->name : std::string()},
                                 {"tenantId", account ? account->tenant : std::string()},
                                 {"mustChange", found->mustChange}};
        if (!mainToken.empty())
            answer["mainToken"] = mainToken;
        return Reply::ok(answer);
    }};
}

Outcome changePin(Services& s, const Request& req) {
    const std::string next = req.text("next");
    if (!isPin(next))
        return Reply::error(400, "The PIN must be 4 to 6 digits.");
    const std::optional<StaffLogin> login =
        s.store.staffLoginById(req.caller.account, req.caller.staffLogin);
    if (!login)
        return Reply::error(401, "Your sign-in has ended. Sign in again.");
    // Counted by the login's id, apart from the sign-in attempts, which are counted by the login
    // text.
    const RateLimiter::Attempt attempt =
        s.attempt("staff-pin", std::to_string(login->id), req.client);
    if (!attempt.allowed)
        return tooManyAttempts(attempt);
    return Later{[&s, attempt, login, next]() {
        // The same PIN is refused only while the starting PIN is in force; later a member may set
        // the current one again.
        if (login->mustChange && verifySecret(login->pinHash, next))
            return Reply::error(400, "Choose a PIN different from the starting PIN.");
        if (!s.store.setStaffPin(*login, hashSecret(next)))
            return Reply::error(409, "Your login was changed just now. Sign in again.");
        // Reached only once the new PIN is stored, so a 400 or 409 above leaves the attempt
        // counted.
        s.limiter.forgive(attempt);
        return Reply::ok();
    }};
}
} // namespace

void addStaffSignInRoutes(Router& router, Services& s) {
    router.add("POST", "/staff/login", Access::Open,
               [&s](const Request& req) { return signIn(s, req); });
    router.add("POST", "/staff/pin", Access::Staff,
               [&s](const Request& req) { return changePin(s, req); });
}

} // namespace kelvora::server
