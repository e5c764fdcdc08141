// Accounts, owner tokens, sign-in codes and devices in the PostgreSQL store.
#include "store/pgstore.h"
#include "store/sqlitestore.h"
#include "util/secrets.h"

namespace kelvora::server {

namespace {
// Text that matches neither comparison reads as Owner, which covers the "owner" that addOwnerToken
// writes. A further kind needs its own branch here.
TokenKind kindFromText(const std::string& kind) {
    if (kind == "staff")
        return TokenKind::Staff;
    if (kind == "main")
        return TokenKind::Main;
    return TokenKind::Owner;
}

// readAccount reads these columns by position, 0 to 5, so a change in the order must be made in
// both. Email and phone are stored as NULL when empty, and COALESCE turns them back into empty
// text.
#define ACCOUNT_COLUMNS "id, tenant, name, COALESCE(email, ''), COALESCE(phone, ''), password_hash"

std::optional<Account> readAccount(const pg::Result& r) {
    if (r.rows() == 0)
        return std::nullopt;
    Account a;
    a.id = r.integer(0, 0);
    a.tenant = r.text(0, 1);
    a.name = r.text(0, 2);
    a.email = r.text(0, 3);
    a.phone = r.text(0, 4);
    a.passwordHash = r.text(0, 5);
    return a;
}
} // namespace

// The caller's id and tenant are ignored: the tenant is drawn at random here and the id comes from
// the database. An empty email or phone goes in as NULL, so accounts without one don't collide
// with each other.
std::optional<Account> PgStore::createAccount(const Account& account, std::int64_t now) {
    Account made = account;
    made.tenant = randomHex(8);
    auto c = m_pool.take();
    // An email or phone that already has an account inserts nothing, also when another server
    // inserted it a moment ago.
    const pg::Result r =
        c->exec("INSERT INTO accounts(tenant, name, email, phone, password_hash, created_at)"
                " VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id",
                pg::Params()
                    .text(made.tenant)
                    .text(made.name)
                    .textOrNull(made.email)
                    .textOrNull(made.phone)
                    .text(made.passwordHash)
                    .integer(now));
    // RETURNING gives no row for an insert that ON CONFLICT skipped, so an empty result means the
    // account was not made.
    if (r.rows() == 0)
        return std::nullopt;
    made.id = r.integer(0, 0);
    return made;
}

std::optional<Account> PgStore::accountById(std::int64_t id) {
    auto c = m_pool.take();
    return readAccount(c->exec("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE id = $1",
                               pg::Params().integer(id)));
}

std::optional<Account> PgStore::accountByEmail(const std::string& email) {
    auto c = m_pool.take();
    return readAccount(c->exec("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE email = $1",
                               pg::Params().text(email)));
}

std::optional<Account> PgStore::accountByPhone(const std::string& phone) {
    auto c = m_pool.take();
    return readAccount(c->exec("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE phone = $1",
                               pg::Params().text(phone)));
}

void PgStore::setPasswordHash(std::int64_t account, const std::string& hash) {
    auto c = m_pool.take();
    c->exec("UPDATE accounts SET password_hash = $1 WHERE id = $2",
            pg::Params().text(hash).integer(account));
}

// Runs on the caller's connection instead of taking one from the pool, so it can be part of a
// transaction the caller has open.
void PgStore::insertToken(pg::Connection& c, std::int64_t account, const std::string& digest,
                          const char* kind, std::int64_t staffLogin, const std::string& device,
                          std::int64_t now) {
    pg::Params p;
    p.text(digest).integer(account).text(kind);
    // Zero stands for no staff login and is stored as NULL; tokenByDigest turns it back into zero.
    if (staffLogin)
        p.integer(staffLogin);
    else
        p.null();
    p.text(device).integer(now);
    c.exec("INSERT INTO tokens(digest, account, kind, staff_login, device, created_at)"
           " VALUES($1, $2, $3, $4, $5, $6)",
           p);
}

void PgStore::addOwnerToken(std::int64_t account, const std::string& digest,
                            const std::string& device, std::int64_t now) {
    auto c = m_pool.take();
    insertToken(*c, account, digest, "owner", 0, device, now);
}

// Ended tokens are found too, with the reason in ended; the caller has to look at that field
// before accepting the token. It is empty while the column is NULL.
std::optional<TokenInfo> PgStore::tokenByDigest(const std::string& digest) {
    auto c = m_pool.take();
    const pg::Result r =
        c->exec("SELECT id, account, kind, COALESCE(staff_login, 0), COALESCE(ended, '')"
                " FROM tokens WHERE digest = $1",
                pg::Params().text(digest));
    if (r.rows() == 0)
        return std::nullopt;
    TokenInfo t;
    t.id = r.integer(0, 0);
    t.account = r.integer(0, 1);
    t.kind = kindFromText(r.text(0, 2));
    t.staffLogin = r.integer(0, 3);
    t.ended = r.text(0, 4);
    return t;
}

// A phone has one code at most: a new one replaces the old and starts again at zero tries. Times
// are in milliseconds, and expired codes stay for a day (86,400,000), so that checkCode can still
// answer Expired instead of None.
void PgStore::putCode(const std::string& phone, const std::string& digest, std::int64_t now,
                      std::int64_t expiresAt) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    // Codes of other phones that ran out long ago are of no use to anybody.
    c->exec("DELETE FROM codes WHERE expires_at < $1",
            pg::Params().integer(now - 24 * 3600 * 1000LL));
    c->exec("INSERT INTO codes(phone, digest, expires_at, tries) VALUES($1, $2, $3, 0)"
            " ON CONFLICT(phone) DO UPDATE SET digest = excluded.digest,"
            " expires_at = excluded.expires_at, tries = 0",
            pg::Params().text(phone).text(digest).integer(expiresAt));
    tx.commit();
}

// The order of the tests matters: the try limit comes before the digest, so with maxTries 3 three
// wrong digests raise tries from 0 to 3 and a fourth call gets TooManyTries even with the right
// one. Ok leaves the code in place; consumeCode removes it.
CodeCheck PgStore::checkCode(const std::string& phone, const std::string& digest, std::int64_t now,
                             int maxTries) {
    auto c = m_pool.take();
    // Declared after the lease and so destroyed before it: the early returns below roll back, and
    // release the row lock, while the connection is still held here.
    pg::Transaction tx(*c);
    // Locked, so tries at the same moment on several servers are all counted against one code.
    const pg::Result r =
        c->exec("SELECT digest, expires_at, tries FROM codes WHERE phone = $1 FOR UPDATE",
                pg::Params().text(phone));
    if (r.rows() == 0)
        return CodeCheck::None;
    if (r.integer(0, 2) >= maxTries)
        return CodeCheck::TooManyTries;
    if (r.integer(0, 1) <= now)
        return CodeCheck::Expired;
    if (r.text(0, 0) == digest)
        return CodeCheck::Ok;
    c->exec("UPDATE codes SET tries = tries + 1 WHERE phone = $1", pg::Params().text(phone));
    // Without this commit the destructor would roll the count back and the limit would never be
    // reached.
    tx.commit();
    return CodeCheck::Wrong;
}

// Test and removal are one statement, so when two requests bring the same code at once, only one
// of them deletes the row and gets true. A code whose expiry equals now is refused, as in
// checkCode.
bool PgStore::consumeCode(const std::string& phone, const std::string& digest, std::int64_t now) {
    auto c = m_pool.take();
    return c->exec("DELETE FROM codes WHERE phone = $1 AND digest = $2 AND expires_at > $3",
                   pg::Params().text(phone).text(digest).integer(now))
               .affected() == 1;
}

std::string PgStore::registerDevice(std::int64_t account, const std::string& id,
                                    const std::string& name, const std::string& platform,
                                    std::int64_t now) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    // One registration of the account at a time: two new devices never get the same number.
    if (!lockAccount(*c, account))
        throw std::runtime_error("no such account");
    // A device that registers again keeps its number; only its name, platform and last-seen time
    // change. No row back means the id is new to this account.
    const pg::Result known = c->exec(
        "UPDATE devices SET name = $1, platform = $2, seen_at = $3 WHERE account = $4 AND id = $5"
        " RETURNING number",
        pg::Params().text(name).text(platform).integer(now).integer(account).text(id));
    std::int64_t number = 0;
    if (known.rows()) {
        number = known.integer(0, 0);
    } else {
        // MAX without GROUP BY yields one row even for an account without devices, so the first
        // device gets 0 + 1 = 1. Gaps are not filled: after 1, 2 and 4 comes 5.
        number =
            c->exec("INSERT INTO devices(account, id, name, platform, number, registered_at,"
                    " seen_at) SELECT $1, $2, $3, $4, COALESCE(MAX(number), 0) + 1, $5, $5"
                    " FROM devices WHERE account = $1 RETURNING number",
                    pg::Params().integer(account).text(id).text(name).text(platform).integer(now))
                .integer(0, 0);
    }
    tx.commit();
    return seriesName(number);
}

} // namespace kelvora::server
