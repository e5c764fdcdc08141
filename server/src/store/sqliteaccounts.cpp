// Accounts, owner tokens, sign-in codes and devices in the SQLite store.
#include "store/sqlitestore.h"
#include "util/secrets.h"

#include <sqlite3.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

namespace kelvora::server {

namespace {
// Empty texts are stored as NULL so that the unique email and phone columns allow many of them.
void bindOptional(SQLite::Statement& q, int index, const std::string& text) {
    if (text.empty())
        q.bind(index);
    else
        q.bind(index, text);
}

// The texts are the kinds handed to insertToken. Whatever is neither "staff" nor "main" reads as
// Owner, so a further kind needs its own test here.
TokenKind kindFromText(const std::string& kind) {
    if (kind == "staff")
        return TokenKind::Staff;
    if (kind == "main")
        return TokenKind::Main;
    return TokenKind::Owner;
}
// readAccount reads these by position, 0 to 5. IFNULL undoes what bindOptional does on the way in,
// so a missing email or phone is an empty text again in Account.
#define ACCOUNT_COLUMNS "id, tenant, name, IFNULL(email, ''), IFNULL(phone, ''), password_hash"

Account readAccount(SQLite::Statement& q) {
    Account a;
    a.id = q.getColumn(0).getInt64();
    a.tenant = q.getColumn(1).getString();
    a.name = q.getColumn(2).getString();
    a.email = q.getColumn(3).getString();
    a.phone = q.getColumn(4).getString();
    a.passwordHash = q.getColumn(5).getString();
    return a;
}
} // namespace

// Gives back a copy of the account with its new tenant and id filled in; whatever tenant the
// caller set is overwritten. nullopt means that the table refused the row.
std::optional<Account> SqliteStore::createAccount(const Account& account, std::int64_t now) {
    Account made = account;
    made.tenant = randomHex(8);
    {
        // Held until the new id is read: the last insert rowid belongs to the connection, and
        // another insert in between would change it.
        std::lock_guard lock(m_mutex);
        Query q =
            query("INSERT INTO accounts(tenant, name, email, phone, password_hash, created_at)"
                  " VALUES(?, ?, ?, ?, ?, ?)");
        q->bind(1, made.tenant);
        q->bind(2, made.name);
        bindOptional(*q, 3, made.email);
        bindOptional(*q, 4, made.phone);
        q->bind(5, made.passwordHash);
        q->bind(6, static_cast<std::int64_t>(now));
        try {
            q->exec();
        } catch (const SQLite::Exception& e) {
            // A taken email or phone ends here. Every broken constraint gives the same nullopt, so
            // the caller does not learn which one it was; other errors go on to the caller.
            if (e.getErrorCode() == SQLITE_CONSTRAINT)
                return std::nullopt;
            throw;
        }
        made.id = m_db.getLastInsertRowid();
    }
    return made;
}

std::optional<Account> SqliteStore::accountById(std::int64_t id) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE id = ?");
    q->bind(1, static_cast<std::int64_t>(id));
    return q->executeStep() ? std::optional(readAccount(*q)) : std::nullopt;
}

// Accounts without an email hold NULL, which = never matches, so an empty email does not find
// them.
std::optional<Account> SqliteStore::accountByEmail(const std::string& email) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE email = ?");
    q->bind(1, email);
    return q->executeStep() ? std::optional(readAccount(*q)) : std::nullopt;
}

std::optional<Account> SqliteStore::accountByPhone(const std::string& phone) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE phone = ?");
    q->bind(1, phone);
    return q->executeStep() ? std::optional(readAccount(*q)) : std::nullopt;
}

// An unknown account changes no row, and the caller is not told.
void SqliteStore::setPasswordHash(std::int64_t account, const std::string& hash) {
    std::lock_guard lock(m_mutex);
    Query q = query("UPDATE accounts SET password_hash = ? WHERE id = ?");
    q->bind(1, hash);
    q->bind(2, static_cast<std::int64_t>(account));
    q->exec();
}

// Takes no lock itself: the caller must hold m_mutex, as addOwnerToken does.
void SqliteStore::insertToken(std::int64_t account, const std::string& digest, const char* kind,
                              std::int64_t staffLogin, const std::string& device,
                              std::int64_t now) {
    Query q = query("INSERT INTO tokens(digest, account, kind, staff_login, device, created_at)"
                    " VALUES(?, ?, ?, ?, ?, ?)");
    q->bind(1, digest);
    q->bind(2, static_cast<std::int64_t>(account));
    q->bind(3, kind);
    // 0 stands for no staff login and is stored as NULL; tokenByDigest turns it back into 0.
    if (staffLogin)
        q->bind(4, static_cast<std::int64_t>(staffLogin));
    else
        q->bind(4);
    q->bind(5, device);
    q->bind(6, static_cast<std::int64_t>(now));
    q->exec();
}

void SqliteStore::addOwnerToken(std::int64_t account, const std::string& digest,
                                const std::string& device, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    insertToken(account, digest, "owner", 0, device, now);
}

// Ended tokens are found too. ended then holds the reason and is empty for a token still in use,
// so the caller has to look at it before accepting the token.
std::optional<TokenInfo> SqliteStore::tokenByDigest(const std::string& digest) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT id, account, kind, IFNULL(staff_login, 0), IFNULL(ended, '')"
                    " FROM tokens WHERE digest = ?");
    q->bind(1, digest);
    if (!q->executeStep())
        return std::nullopt;
    TokenInfo t;
    t.id = q->getColumn(0).getInt64();
    t.account = q->getColumn(1).getInt64();
    t.kind = kindFromText(q->getColumn(2).getString());
    t.staffLogin = q->getColumn(3).getInt64();
    t.ended = q->getColumn(4).getString();
    return t;
}

void SqliteStore::putCode(const std::string& phone, const std::string& digest, std::int64_t now,
                          std::int64_t expiresAt) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db);
    {
        // Codes of other phones that ran out long ago are of no use to anybody.
        Query old = query("DELETE FROM codes WHERE expires_at < ?");
        // One day in milliseconds, 86,400,000. Until then a code that ran out is still there, and
        // checkCode can answer Expired instead of None.
        old->bind(1, static_cast<std::int64_t>(now - 24 * 3600 * 1000LL));
        old->exec();
    }
    // There is one row per phone, so a new code replaces the earlier one, which stops working at
    // once, and the count of tries starts again at 0.
    Query q = query("INSERT INTO codes(phone, digest, expires_at, tries) VALUES(?, ?, ?, 0)"
                    " ON CONFLICT(phone) DO UPDATE SET digest = excluded.digest,"
                    " expires_at = excluded.expires_at, tries = 0");
    q->bind(1, phone);
    q->bind(2, digest);
    q->bind(3, static_cast<std::int64_t>(expiresAt));
    q->exec();
    tx.commit();
}

// Only looks at the code: Ok leaves it in place, and consumeCode is what uses it up. Only a wrong
// digest counts as a try; the other answers leave the count alone.
CodeCheck SqliteStore::checkCode(const std::string& phone, const std::string& digest,
                                 std::int64_t now, int maxTries) {
    std::lock_guard lock(m_mutex);
    std::string stored;
    std::int64_t expiresAt = 0;
    int tries = 0;
    {
        Query q = query("SELECT digest, expires_at, tries FROM codes WHERE phone = ?");
        q->bind(1, phone);
        if (!q->executeStep())
            return CodeCheck::None;
        stored = q->getColumn(0).getString();
        expiresAt = q->getColumn(1).getInt64();
        tries = q->getColumn(2).getInt();
    }
    // Tested before the digest, so the right code no longer helps once the tries are used up. With
    // maxTries 3, three wrong codes bring tries from 0 to 3 and the fourth call gets TooManyTries
    // whatever it sends.
    if (tries >= maxTries)
        return CodeCheck::TooManyTries;
    // A code is already out at the very moment of expiresAt; consumeCode draws the line at the
    // same place with expires_at > now.
    if (expiresAt <= now)
        return CodeCheck::Expired;
    if (stored == digest)
        return CodeCheck::Ok;
    Query q = query("UPDATE codes SET tries = tries + 1 WHERE phone = ?");
    q->bind(1, phone);
    q->exec();
    return CodeCheck::Wrong;
}

// Test and removal are one statement, so of two requests with the same code only one deletes the
// row and gets true. The count of tries is not looked at here.
bool SqliteStore::consumeCode(const std::string& phone, const std::string& digest,
                              std::int64_t now) {
    std::lock_guard lock(m_mutex);
    Query q = query("DELETE FROM codes WHERE phone = ? AND digest = ? AND expires_at > ?");
    q->bind(1, phone);
    q->bind(2, digest);
    q->bind(3, static_cast<std::int64_t>(now));
    return q->exec() == 1;
}

// A device keeps the number it got at first: registering again renews its name, platform and
// seen_at but leaves number and registered_at, so the same series name comes back.
std::string SqliteStore::registerDevice(std::int64_t account, const std::string& id,
                                        const std::string& name, const std::string& platform,
                                        std::int64_t now) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db);
    // 0 means not registered yet; real numbers start at 1.
    std::int64_t number = 0;
    {
        Query q = query("SELECT number FROM devices WHERE account = ? AND id = ?");
        q->bind(1, static_cast<std::int64_t>(account));
        q->bind(2, id);
        if (q->executeStep())
            number = q->getColumn(0).getInt64();
    }
    if (number) {
        Query q = query("UPDATE devices SET name = ?, platform = ?, seen_at = ?"
                        " WHERE account = ? AND id = ?");
        q->bind(1, name);
        q->bind(2, platform);
        q->bind(3, static_cast<std::int64_t>(now));
        q->bind(4, static_cast<std::int64_t>(account));
        q->bind(5, id);
        q->exec();
    } else {
        {
            // The next number within this account: 4 when the highest is 3, and 1 for the first
            // device, where MAX gives NULL and IFNULL makes it 0. m_mutex is held from here to the
            // insert, so two new devices in this process cannot get the same number.
            Query q = query("SELECT IFNULL(MAX(number), 0) + 1 FROM devices WHERE account = ?");
            q->bind(1, static_cast<std::int64_t>(account));
            q->executeStep();
            number = q->getColumn(0).getInt64();
        }
        Query q = query("INSERT INTO devices(account, id, name, platform, number, registered_at,"
                        " seen_at) VALUES(?, ?, ?, ?, ?, ?, ?)");
        q->bind(1, static_cast<std::int64_t>(account));
        q->bind(2, id);
        q->bind(3, name);
        q->bind(4, platform);
        q->bind(5, static_cast<std::int64_t>(number));
        q->bind(6, static_cast<std::int64_t>(now));
        q->bind(7, static_cast<std::int64_t>(now));
        q->exec();
    }
    tx.commit();
    return seriesName(number);
}

} // namespace kelvora::server
