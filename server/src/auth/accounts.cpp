#include "auth/accounts.h"

#include "auth/codes.h"
#include "util/passwords.h"
#include "util/textcheck.h"

#include <variant>

namespace kelvora::server {

namespace {
constexpr std::size_t maxPassword = 1024;

Reply signedIn(const Account& account, const std::string& token) {
    return Reply::ok({{"token", token}, {"tenantId", account.tenant}, {"name", account.name}});
}

std::optional<Reply> passwordRefusal(const std::string& password) {
    if (password.size() < 8)
        return Reply::error(400, "The password needs at least 8 characters.");
    if (password.size() > maxPassword)
        return Reply::error(400, "The password is too long.");
    return std::nullopt;
}

// The email, cleaned as the devices clean it, or none when the request has none.
std::string emailOf(const Request& req) {
    return lowerCased(trimmed(req.text("email")));
}

const char* const missingWay =
    "Enter an email and password, or a mobile number and the code sent to it.";

const char* const emailTaken = "An account with this email already exists. Sign in instead.";
const char* const phoneTaken =
    "An account with this mobile number already exists. Sign in instead.";

Outcome registerByEmail(Services& s, const Request& req, const std::string& name,
                        const std::string& email) {
    if (!isEmail(email))
        return Reply::error(400, "Enter a valid email address.");
    const std::string password = req.text("password");
    if (auto refusal = passwordRefusal(password))
        return *refusal;
    const RateLimiter::Attempt attempt = s.attempt("register", email, req.client);
    if (!attempt.allowed)
        return tooManyAttempts(attempt);
    if (s.store.accountByEmail(email))
        return Reply::error(409, emailTaken);
    return Later{[&s, attempt, name, email, password]() {
        Account account;
        account.name = name;
        account.email = email;
        account.passwordHash = hashSecret(password);
        const std::optional<Account> made = s.store.createAccount(account, s.clock.nowMs());
        if (!made)
            return Reply::error(409, emailTaken);
        s.limiter.forgive(attempt);
        return signedIn(*made, s.issueOwnerToken(made->id, ""));
    }};
}

// A mobile number and its code, checked up to the code itself.
struct PhoneCode {
    RateLimiter::Attempt attempt; // forgiven once the sign-in succeeds
    std::string code;
};
std::variant<Reply, PhoneCode> checkedPhoneCode(Services& s, const Request& req,
                                                const std::string& phone) {
    if (!isMobile(phone))
        return Reply::error(400, "Enter a valid 10 digit mobile number.");
    const std::string code = trimmed(req.text("otp"));
    if (code.empty())
        return Reply::error(400, "Enter the code sent to your mobile.");
    const RateLimiter::Attempt attempt = s.attempt("code", phone, req.client);
    if (!attempt.allowed)
        return tooManyAttempts(attempt);
    if (auto refusal = codeRefusal(s, phone, code))
        return std::move(*refusal);
    return PhoneCode{attempt, code};
}

Outcome registerByPhone(Services& s, const Request& req, const std::string& name,
                        const std::string& phone) {
    auto checked = checkedPhoneCode(s, req, phone);
    if (Reply* refusal = std::get_if<Reply>(&checked))
        return std::move(*refusal);
    const auto& [attempt, code] = std::get<PhoneCode>(checked);
    if (s.store.accountByPhone(phone))
        return Reply::error(409, phoneTaken);
    if (!s.store.consumeCode(phone, codeDigest(phone, code), s.clock.nowMs()))
        return Reply::error(401, "This code was already used. Send a new code.");
    Account account;
    account.name = name;
    account.phone = phone;
    const std::optional<Account> made = s.store.createAccount(account, s.clock.nowMs());
    if (!made)
        return Reply::error(409, phoneTaken);
    s.limiter.forgive(attempt);
    return signedIn(*made, s.issueOwnerToken(made->id, ""));
}

Outcome loginByEmail(Services& s, const Request& req, const std::string& email) {
    // Checked before the attempt is counted, so that no text of any length becomes a key.
    if (!isEmail(email))
        return Reply::error(400, "Enter a valid email address.");
    const std::string password = req.text("password");
    if (password.empty() || password.size() > maxPassword)
        return Reply::error(401, "Wrong email or password.");
    const RateLimiter::Attempt attempt = s.attempt("login", email, req.client);
    if (!attempt.allowed)
        return tooManyAttempts(attempt);
    const std::optional<Account> account = s.store.accountByEmail(email);
    const std::string device = clipped(trimmed(req.text("device")), 200);
    return Later{[&s, attempt, account, password, device]() {
        // An unknown email is checked against a decoy, so it takes as long as a wrong password.
        const bool right = verifySecret(account ? account->passwordHash : decoyHash(), password);
        if (!account || !right)
            return Reply::error(401, "Wrong email or password.");
        s.limiter.forgive(attempt);
        return signedIn(*account, s.issueOwnerToken(account->id, device));
    }};
}

Outcome loginByPhone(Services& s, const Request& req, const std::string& phone) {
    // The code first: without it nobody learns whether the number has an account.
    auto checked = checkedPhoneCode(s, req, phone);
    if (Reply* refusal = std::get_if<Reply>(&checked))
        return std::move(*refusal);
    const auto& [attempt, code] = std::get<PhoneCode>(checked);
    const std::optional<Account> account = s.store.accountByPhone(phone);
    if (!account)
        return Reply::error(404, "No account uses this mobile number. Create an account first.");
    if (!s.store.consumeCode(phone, codeDigest(phone, code), s.clock.nowMs()))
        return Reply::error(401, "This code was already used. Send a new code.");
    s.limiter.forgive(attempt);
    return signedIn(*account,
                    s.issueOwnerToken(account->id, clipped(trimmed(req.text("device")), 200)));
}
} // namespace

void addAccountRoutes(Router& router, Services& s) {
    router.add("POST", "/auth/register", Access::Open, [&s](const Request& req) -> Outcome {
        const std::string name = trimmed(req.text("name"));
        if (name.empty())
            return Reply::error(400, "Enter the restaurant name.");
        if (name.size() > 120)
            return Reply::error(400, "The restaurant name is too long.");
        if (const std::string email = emailOf(req); !email.empty())
            return registerByEmail(s, req, name, email);
        if (const std::string phone = trimmed(req.text("phone")); !phone.empty())
            return registerByPhone(s, req, name, phone);
        return Reply::error(400, missingWay);
    });

    router.add("POST", "/auth/login", Access::Open, [&s](const Request& req) -> Outcome {
        if (const std::string email = emailOf(req); !email.empty())
            return loginByEmail(s, req, email);
        if (const std::string phone = trimmed(req.text("phone")); !phone.empty())
            return loginByPhone(s, req, phone);
        return Reply::error(400, missingWay);
    });

    router.add("POST", "/auth/password", Access::Owner, [&s](const Request& req) -> Outcome {
        // A main token handed to a staff phone may run the restaurant, but not take the account.
        if (req.caller.kind != TokenKind::Owner)
            return Reply::error(403, "Only the owner's own sign-in can change the password.");
        const std::string current = req.text("current");
        const std::string next = req.text("next");
        if (next.size() < 8)
            return Reply::error(400, "The new password needs at least 8 characters.");
        if (next.size() > maxPassword)
            return Reply::error(400, "The password is too long.");
        if (next == current)
            return Reply::error(400, "The new password is the same as the old one.");
        const std::optional<Account> account = s.store.accountById(req.caller.account);
        if (!account)
            return Reply::error(401, "Your sign-in has ended. Sign in again.");
        if (account->passwordHash.empty())
            return Reply::error(400, "This account signs in with a mobile number and code; it has "
                                     "no password.");
        const RateLimiter::Attempt attempt =
            s.attempt("password", std::to_string(account->id), req.client);
        if (!attempt.allowed)
            return tooManyAttempts(attempt);
        return Later{[&s, attempt, account, current, next]() {
            if (!verifySecret(account->passwordHash, current))
                return Reply::error(403, "The current password is wrong.");
            s.store.setPasswordHash(account->id, hashSecret(next));
            s.limiter.forgive(attempt);
            return Reply::ok();
        }};
    });
}

} // namespace kelvora::server
