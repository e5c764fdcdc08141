// Staff phone logins and their sign-ins in the SQLite store.
#include "store/sqlitestore.h"

#include <SQLiteCpp/Transaction.h>

namespace kelvora::server {

namespace {
// readLogin picks these columns by index 0 to 8, so their order must match it. As a macro the list
// joins its SELECT into one string literal, and query keeps statements by the address of that
// literal.
#define LOGIN_COLUMNS "id, account, uid, login, name, role, pin_hash, pin_set_at, must_change"

StaffLogin readLogin(SQLite::Statement& q) {
    StaffLogin l;
    l.id = q.getColumn(0).getInt64();
    l.account = q.getColumn(1).getInt64();
    l.uid = q.getColumn(2).getString();
    l.login = q.getColumn(3).getString();
    l.name = q.getColumn(4).getString();
    l.role = q.getColumn(5).getString();
    l.pinHash = q.getColumn(6).getString();
    l.pinSetAt = q.getColumn(7).getInt64();
    l.mustChange = q.getColumn(8).getInt() != 0;
    return l;
}
} // namespace

// Takes no lock and opens no transaction: the callers already hold the non-recursive m_mutex and
// an open transaction, so tokens and login change together. A token that ended earlier keeps its
// first reason, because only rows whose ended is still NULL match.
void SqliteStore::endStaffTokens(std::int64_t loginId, const char* reason) {
    Query q = query("UPDATE tokens SET ended = ? WHERE staff_login = ? AND ended IS NULL");
    q->bind(1, reason);
    q->bind(2, static_cast<std::int64_t>(loginId));
    q->exec();
}

// The lookups and the writes share one lock and one transaction. Leaving before the commit, by
// return or exception, rolls everything back when tx is destroyed.
bool SqliteStore::setStaffLogin(const StaffLogin& login, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db);
    std::int64_t holder = 0;
    std::int64_t holderAccount = 0;
    std::string holderUid;
    {
        Query q = query("SELECT id, account, uid FROM staff_logins WHERE login = ?");
        q->bind(1, login.login);
        if (q->executeStep()) {
            holder = q->getColumn(0).getInt64();
            holderAccount = q->getColumn(1).getInt64();
            holderUid = q->getColumn(2).getString();
        }
    }
    // A holder of 0 means no row was found: the INSERT below names no id, and SQLite numbers such
    // rows from 1.
    if (holder && holderAccount != login.account)
        return false;
    if (holder && holderUid != login.uid) {
        // The owner gave this login to another staff member: it moves over.
        endStaffTokens(holder, endedRemoved);
        // The login column is UNIQUE, so the old row must go before the new one is written. If uid
        // u1 holds login 100 and the call gives 100 to u2, u1's row is deleted and u2's is then
        // updated or inserted.
        Query q = query("DELETE FROM staff_logins WHERE id = ?");
        q->bind(1, static_cast<std::int64_t>(holder));
        q->exec();
    }
    std::int64_t existing = 0;
    {
        Query q = query("SELECT id FROM staff_logins WHERE account = ? AND uid = ?");
        q->bind(1, static_cast<std::int64_t>(login.account));
        q->bind(2, login.uid);
        if (q->executeStep())
            existing = q->getColumn(0).getInt64();
    }
    if (existing) {
        // A new starting PIN: whoever is signed in with the old one is signed out.
        endStaffTokens(existing, endedRemoved);
        // The row keeps its id, which tokens refer to. The time comes from now and must_change is
        // set to 1; pinSetAt and mustChange of the passed login are ignored, in the INSERT below
        // as well.
        Query q = query("UPDATE staff_logins SET login = ?, name = ?, role = ?, pin_hash = ?,"
                        " pin_set_at = ?, must_change = 1 WHERE id = ?");
        q->bind(1, login.login);
        q->bind(2, login.name);
        q->bind(3, login.role);
        q->bind(4, login.pinHash);
        q->bind(5, static_cast<std::int64_t>(now));
        q->bind(6, static_cast<std::int64_t>(existing));
        q->exec();
    } else {
        Query q = query("INSERT INTO staff_logins(account, uid, login, name, role, pin_hash,"
                        " pin_set_at, must_change) VALUES(?, ?, ?, ?, ?, ?, ?, 1)");
        q->bind(1, static_cast<std::int64_t>(login.account));
        q->bind(2, login.uid);
        q->bind(3, login.login);
        q->bind(4, login.name);
        q->bind(5, login.role);
        q->bind(6, login.pinHash);
        q->bind(7, static_cast<std::int64_t>(now));
        q->exec();
    }
    tx.commit();
    return true;
}

std::vector<StaffLogin> SqliteStore::staffLogins(std::int64_t account) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT " LOGIN_COLUMNS " FROM staff_logins WHERE account = ? ORDER BY id");
    q->bind(1, static_cast<std::int64_t>(account));
    std::vector<StaffLogin> out;
    while (q->executeStep())
        out.push_back(readLogin(*q));
    return out;
}

// Searches across all accounts, which is unambiguous because login is UNIQUE in the whole table;
// the result tells which account it belongs to.
std::optional<StaffLogin> SqliteStore::staffLoginByLogin(const std::string& login) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT " LOGIN_COLUMNS " FROM staff_logins WHERE login = ?");
    q->bind(1, login);
    return q->executeStep() ? std::optional(readLogin(*q)) : std::nullopt;
}

std::optional<StaffLogin> SqliteStore::staffLoginById(std::int64_t account, std::int64_t id) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT " LOGIN_COLUMNS " FROM staff_logins WHERE account = ? AND id = ?");
    q->bind(1, static_cast<std::int64_t>(account));
    q->bind(2, static_cast<std::int64_t>(id));
    return q->executeStep() ? std::optional(readLogin(*q)) : std::nullopt;
}

bool SqliteStore::removeStaffLogin(std::int64_t account, const std::string& uid) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db);
    std::int64_t id = 0;
    {
        Query q = query("SELECT id FROM staff_logins WHERE account = ? AND uid = ?");
        q->bind(1, static_cast<std::int64_t>(account));
        q->bind(2, uid);
        if (q->executeStep())
            id = q->getColumn(0).getInt64();
    }
    if (!id)
        return false;
    // The staff_login column of tokens has no foreign key, so deleting the login does not touch
    // its tokens; they have to be ended here.
    endStaffTokens(id, endedRemoved);
    Query q = query("DELETE FROM staff_logins WHERE id = ?");
    q->bind(1, static_cast<std::int64_t>(id));
    q->exec();
    tx.commit();
    return true;
}

bool SqliteStore::startStaffSession(const StaffLogin& seen, const std::string& staffDigest,
                                    const std::string& mainDigest, const std::string& device,
                                    std::int64_t now) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db);
    {
        // The caller read seen under an earlier lock, so the row is matched again, PIN hash
        // included. If the login was removed or its hash replaced meanwhile, no row matches and no
        // token is made.
        Query q = query("SELECT 1 FROM staff_logins WHERE id = ? AND account = ? AND pin_hash = ?");
        q->bind(1, static_cast<std::int64_t>(seen.id));
        q->bind(2, static_cast<std::int64_t>(seen.account));
        q->bind(3, seen.pinHash);
        if (!q->executeStep())
            return false;
    }
    // Must come before the inserts: the new tokens carry the same login id, so ending afterwards
    // would hit them too.
    endStaffTokens(seen.id, endedReplaced);
    insertToken(seen.account, staffDigest, "staff", seen.id, device, now);
    if (!mainDigest.empty())
        insertToken(seen.account, mainDigest, "main", seen.id, device, now);
    tx.commit();
    return true;
}

// Compares and replaces in a single UPDATE, so it needs no explicit transaction. If two requests
// both read hash H1 and the first stores H2, the second matches no row and gets false. Existing
// sign-ins and pin_set_at stay as they are.
bool SqliteStore::setStaffPin(const StaffLogin& seen, const std::string& hash) {
    std::lock_guard lock(m_mutex);
    Query q = query("UPDATE staff_logins SET pin_hash = ?, must_change = 0"
                    " WHERE id = ? AND account = ? AND pin_hash = ?");
    q->bind(1, hash);
    q->bind(2, static_cast<std::int64_t>(seen.id));
    q->bind(3, static_cast<std::int64_t>(seen.account));
    q->bind(4, seen.pinHash);
    return q->exec() == 1;
}

} // namespace kelvora::server
