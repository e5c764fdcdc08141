// Staff phone logins and their sign-ins in the PostgreSQL store.
#include "store/pgstore.h"

namespace kelvora::server {

namespace {
// The order is fixed: readLogin reads these columns by position, from 0 for id to 8 for
// must_change, so a column added here needs its read there. As a macro the text joins the SQL
// literals around it.
#define LOGIN_COLUMNS "id, account, uid, login, name, role, pin_hash, pin_set_at, must_change"

StaffLogin readLogin(const pg::Result& r, int row) {
    StaffLogin l;
    l.id = r.integer(row, 0);
    l.account = r.integer(row, 1);
    l.uid = r.text(row, 2);
    l.login = r.text(row, 3);
    l.name = r.text(row, 4);
    l.role = r.text(row, 5);
    l.pinHash = r.text(row, 6);
    l.pinSetAt = r.integer(row, 7);
    l.mustChange = r.boolean(row, 8);
    return l;
}

std::optional<StaffLogin> firstLogin(const pg::Result& r) {
    return r.rows() ? std::optional(readLogin(r, 0)) : std::nullopt;
}
} // namespace

// Tokens are marked, not deleted. The ended IS NULL test lets the first reason stand: a token
// already ended by a later sign-in is not turned into a removed one. It runs on the caller's
// connection, so it belongs to the caller's transaction.
void PgStore::endStaffTokens(pg::Connection& c, std::int64_t loginId, const char* reason) {
    c.exec("UPDATE tokens SET ended = $1 WHERE staff_login = $2 AND ended IS NULL",
           pg::Params().text(reason).integer(loginId));
}

// Returns false when the login text belongs to another account and throws when the account does
// not exist. The table is searched by login text and then by staff member, as these can be two
// different rows.
bool PgStore::setStaffLogin(const StaffLogin& login, std::int64_t now) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    // The account's logins change one request at a time, whichever server takes it.
    if (!lockAccount(*c, login.account))
        throw std::runtime_error("no such account");
    const pg::Result held =
        c->exec("SELECT id, account, uid FROM staff_logins WHERE login = $1 FOR UPDATE",
                pg::Params().text(login.login));
    if (held.rows()) {
        const std::int64_t holder = held.integer(0, 0);
        if (held.integer(0, 1) != login.account)
            return false;
        if (held.text(0, 2) != login.uid) {
            // The owner gave this login to another staff member: it moves over.
            endStaffTokens(*c, holder, endedRemoved);
            // This must come before the write below, since the login text is unique: if A holds
            // "till1" and B is to get it, A's row has to be gone when B's takes the text.
            c->exec("DELETE FROM staff_logins WHERE id = $1", pg::Params().integer(holder));
        }
    }
    const pg::Result existing =
        c->exec("SELECT id FROM staff_logins WHERE account = $1 AND uid = $2",
                pg::Params().integer(login.account).text(login.uid));
    try {
        if (existing.rows()) {
            // A new starting PIN: whoever is signed in with the old one is signed out.
            const std::int64_t id = existing.integer(0, 0);
            endStaffTokens(*c, id, endedRemoved);
            // The row keeps its id, while the new pin_hash makes a startStaffSession or
            // setStaffPin that still carries the old hash match no row.
            c->exec("UPDATE staff_logins SET login = $1, name = $2, role = $3, pin_hash = $4,"
                    " pin_set_at = $5, must_change = TRUE WHERE id = $6",
                    pg::Params()
                        .text(login.login)
                        .text(login.name)
                        .text(login.role)
                        .text(login.pinHash)
                        .integer(now)
                        .integer(id));
        } else {
            c->exec("INSERT INTO staff_logins(account, uid, login, name, role, pin_hash,"
                    " pin_set_at, must_change) VALUES($1, $2, $3, $4, $5, $6, $7, TRUE)",
                    pg::Params()
                        .integer(login.account)
                        .text(login.uid)
                        .text(login.login)
                        .text(login.name)
                        .text(login.role)
                        .text(login.pinHash)
                        .integer(now));
        }
    } catch (const pg::Error& e) {
        // Another account took the login text in the same moment (its own account's requests
        // wait for the lock above).
        if (e.uniqueViolation())
            return false;
        throw;
    }
    tx.commit();
    return true;
}

std::vector<StaffLogin> PgStore::staffLogins(std::int64_t account) {
    auto c = m_pool.take();
    const pg::Result r =
        c->exec("SELECT " LOGIN_COLUMNS " FROM staff_logins WHERE account = $1 ORDER BY id",
                pg::Params().integer(account));
    std::vector<StaffLogin> out;
    out.reserve(static_cast<std::size_t>(r.rows()));
    for (int row = 0; row < r.rows(); ++row)
        out.push_back(readLogin(r, row));
    return out;
}

std::optional<StaffLogin> PgStore::staffLoginByLogin(const std::string& login) {
    auto c = m_pool.take();
    return firstLogin(c->exec("SELECT " LOGIN_COLUMNS " FROM staff_logins WHERE login = $1",
                              pg::Params().text(login)));
}

std::optional<StaffLogin> PgStore::staffLoginById(std::int64_t account, std::int64_t id) {
    auto c = m_pool.take();
    return firstLogin(c->exec("SELECT " LOGIN_COLUMNS
                              " FROM staff_logins WHERE account = $1 AND id = $2",
                              pg::Params().integer(account).integer(id)));
}

// Sign-ins lock this same row: one that came first has its tokens ended here, one that had to wait
// finds no row and returns false.
bool PgStore::removeStaffLogin(std::int64_t account, const std::string& uid) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    const pg::Result r =
        c->exec("SELECT id FROM staff_logins WHERE account = $1 AND uid = $2 FOR UPDATE",
                pg::Params().integer(account).text(uid));
    if (r.rows() == 0)
        return false;
    const std::int64_t id = r.integer(0, 0);
    endStaffTokens(*c, id, endedRemoved);
    c->exec("DELETE FROM staff_logins WHERE id = $1", pg::Params().integer(id));
    tx.commit();
    return true;
}

// seen is the login as read before this call. Its pin_hash is compared again under the lock, so
// the sign-in is refused with false when the PIN was changed or the login removed in between.
bool PgStore::startStaffSession(const StaffLogin& seen, const std::string& staffDigest,
                                const std::string& mainDigest, const std::string& device,
                                std::int64_t now) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    // The login's row stays locked to the end, so of two sign-ins at the same moment the later
    // one ends the earlier, as when they come one after the other.
    if (c->exec("SELECT 1 FROM staff_logins WHERE id = $1 AND account = $2 AND pin_hash = $3"
                " FOR UPDATE",
                pg::Params().integer(seen.id).integer(seen.account).text(seen.pinHash))
            .rows() == 0)
        return false;
    // This has to come before the inserts: the new tokens carry the same login id and would
    // otherwise be ended along with the old ones.
    endStaffTokens(*c, seen.id, endedReplaced);
    insertToken(*c, seen.account, staffDigest, "staff", seen.id, device, now);
    // An empty mainDigest means no main token is made. One that is made carries the login's id
    // too, so the next sign-in ends both.
    if (!mainDigest.empty())
        insertToken(*c, seen.account, mainDigest, "main", seen.id, device, now);
    tx.commit();
    return true;
}

// One statement compares and writes. If two calls both saw hash H1 and the first stores H2, the
// second matches no row, affects 0 and returns false. pin_set_at and the login's tokens stay as
// they are.
bool PgStore::setStaffPin(const StaffLogin& seen, const std::string& hash) {
    auto c = m_pool.take();
    return c->exec(
                "UPDATE staff_logins SET pin_hash = $1, must_change = FALSE"
                " WHERE id = $2 AND account = $3 AND pin_hash = $4",
                pg::Params().text(hash).integer(seen.id).integer(seen.account).text(seen.pinHash))
               .affected() == 1;
}

} // namespace kelvora::server
