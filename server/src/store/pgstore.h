#pragma once

#include "store/pgpool.h"
#include "store/store.h"

namespace kelvora::server {

// The store in a PostgreSQL database, for more than one server process on the same data: every
// state is in the database, and what must not interleave locks its rows there (the account's row
// for its device numbers and change cursor, a staff login's row for its sign-ins, the account's
// live row for the main role and its command ids). Calls run on a small pool of connections, one
// call per connection at a time.
class PgStore final : public Store {
public:
    // Connects `connections` times to `address` (a postgresql:// address or libpq settings) and
    // creates the tables when missing. Throws with a readable message when the database cannot
    // be reached or was set up by a newer server.
    PgStore(const std::string& address, std::size_t connections);
    ~PgStore() override;

    bool ping() override;

    std::optional<Account> createAccount(const Account& account, std::int64_t now) override;
    std::optional<Account> accountById(std::int64_t id) override;
    std::optional<Account> accountByEmail(const std::string& email) override;
    std::optional<Account> accountByPhone(const std::string& phone) override;
    void setPasswordHash(std::int64_t account, const std::string& hash) override;

    void addOwnerToken(std::int64_t account, const std::string& digest, const std::string& device,
                       std::int64_t now) override;
    std::optional<TokenInfo> tokenByDigest(const std::string& digest) override;

    void putCode(const std::string& phone, const std::string& digest, std::int64_t now,
                 std::int64_t expiresAt) override;
    CodeCheck checkCode(const std::string& phone, const std::string& digest, std::int64_t now,
                        int maxTries) override;
    bool consumeCode(const std::string& phone, const std::string& digest,
                     std::int64_t now) override;

    std::string registerDevice(std::int64_t account, const std::string& id, const std::string& name,
                               const std::string& platform, std::int64_t now) override;

    bool setStaffLogin(const StaffLogin& login, std::int64_t now) override;
    std::vector<StaffLogin> staffLogins(std::int64_t account) override;
    std::optional<StaffLogin> staffLoginByLogin(const std::string& login) override;
    std::optional<StaffLogin> staffLoginById(std::int64_t account, std::int64_t id) override;
    bool removeStaffLogin(std::int64_t account, const std::string& uid) override;
    bool startStaffSession(const StaffLogin& seen, const std::string& staffDigest,
                           const std::string& mainDigest, const std::string& device,
                           std::int64_t now) override;
    bool setStaffPin(const StaffLogin& seen, const std::string& hash) override;

    void pushChanges(std::int64_t account, const std::vector<Change>& changes) override;
    ChangePage pullChanges(std::int64_t account, std::int64_t since, int limit,
                           std::size_t maxBytes) override;

    LivePushResult livePush(std::int64_t account, const LivePush& push, std::int64_t now,
                            std::int64_t silenceMs, std::size_t maxCommands) override;
    std::pair<LiveQueueResult, std::int64_t>
    liveQueue(std::int64_t account, const std::string& body, std::size_t maxQueued) override;
    std::optional<LiveView> liveView(std::int64_t account) override;
    std::optional<LiveStatic> liveStatic(std::int64_t account) override;

    // The connections, for what else keeps its state in this database (the attempt counts).
    pg::Pool& pool() { return m_pool; }

private:
    void createSchema();
    // Locks the account's row until the transaction ends; false when there is no such account.
    static bool lockAccount(pg::Connection& c, std::int64_t account);
    static void endStaffTokens(pg::Connection& c, std::int64_t loginId, const char* reason);
    static void insertToken(pg::Connection& c, std::int64_t account, const std::string& digest,
                            const char* kind, std::int64_t staffLogin, const std::string& device,
                            std::int64_t now);

    pg::Pool m_pool;
};

} // namespace kelvora::server
