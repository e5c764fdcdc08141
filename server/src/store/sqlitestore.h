#pragma once

#include "store/store.h"

#include <map>
#include <memory>
#include <mutex>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace kelvora::server {

// The store in one embedded SQLite file (write-ahead log, every commit synced), reached through
// one connection that a mutex serialises. Statements are prepared once and kept.
class SqliteStore final : public Store {
public:
    // Opens or creates the file "kelvora-server.db" in `folder` (made when missing). Throws with
    // a readable message when the file cannot be opened or was made by a newer server.
    explicit SqliteStore(const std::string& folder);
    ~SqliteStore() override;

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

private:
    // A kept statement, reset and cleared for this use and reset again afterwards, so it holds
    // no read transaction open between uses.
    class Query {
    public:
        explicit Query(SQLite::Statement& q) : m_q(q) {}
        ~Query() { m_q.tryReset(); }
        SQLite::Statement* operator->() { return &m_q; }
        SQLite::Statement& operator*() { return m_q; }

    private:
        SQLite::Statement& m_q;
    };
    Query query(const char* sql);

    void createSchema();
    void endStaffTokens(std::int64_t loginId, const char* reason);
    void insertToken(std::int64_t account, const std::string& digest, const char* kind,
                     std::int64_t staffLogin, const std::string& device, std::int64_t now);

    std::mutex m_mutex;
    SQLite::Database m_db;
    // After the connection, so the statements are finalized before it closes.
    std::map<const char*, std::unique_ptr<SQLite::Statement>> m_kept;
};

// The bill series of the nth device of an account: A to Z, then AA, AB, ...
std::string seriesName(std::int64_t n);

} // namespace kelvora::server
