#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvora::server {

// One owner account is one restaurant. "tenant" is its public id ("tenantId" on the wire).
struct Account {
    std::int64_t id = 0;
    std::string tenant;
    std::string name;
    std::string email;        // lower case; empty for an account made with a mobile number
    std::string phone;        // empty for an account made with an email
    std::string passwordHash; // Argon2id text; empty when the account has no password
};

// Owner: from an owner sign-in. Staff: a staff phone's sign-in. Main: the owner-level token a
// staff sign-in of a role that may run the main device also receives; it ends with that sign-in.
enum class TokenKind { Owner, Staff, Main };

struct TokenInfo {
    std::int64_t id = 0;
    std::int64_t account = 0;
    TokenKind kind = TokenKind::Owner;
    std::int64_t staffLogin = 0; // Staff and Main tokens: the login they belong to
    std::string ended;           // empty while valid, else why it ended (see below)
};

// Why a token ended.
inline constexpr const char* endedReplaced = "session_replaced"; // same login signed in again
inline constexpr const char* endedRemoved = "ended";             // login removed or reset

struct StaffLogin {
    std::int64_t id = 0;
    std::int64_t account = 0;
    std::string uid; // the staff member's uid on the devices
    std::string login;
    std::string name;
    std::string role;
    std::string pinHash;
    std::int64_t pinSetAt = 0; // when the starting PIN was set
    bool mustChange = true;    // while the starting PIN is in use
};

// One change of a record, as the devices push and pull it; "data" is JSON object text.
struct Change {
    std::string collection;
    std::string id;
    std::int64_t updatedAt = 0;
    bool deleted = false;
    std::string data;
};

struct StoredChange : Change {
    std::int64_t seq = 0; // the pull cursor: grows with every stored change of an account
};

struct ChangePage {
    std::vector<StoredChange> changes;
    bool more = false;
};

enum class CodeCheck { Ok, None, Wrong, Expired, TooManyTries };

// ---- Live relay between an account's main device and its other devices ----

// What the main device sent in one push. Absent parts keep what the relay holds.
struct LivePush {
    std::string mainId;
    std::optional<std::string> mainName;      // from the dynamic snapshot, when it came
    std::optional<std::string> staticVersion; // with staticJson
    std::optional<std::string> staticJson;
    std::optional<std::string> dynJson; // a JSON object text
    // The main device's battery: level 0 to 100, or -1 to forget an earlier reading.
    std::optional<int> battery;
    std::optional<bool> charging;
    std::int64_t ack = 0; // commands up to this id were applied
    // The epoch the device was granted the main role under; 0 asks for the role.
    std::int64_t epoch = 0;
    // The push's number within its epoch, growing with each push; none from older apps.
    std::optional<std::int64_t> n;
};

// A queued command: its id and its JSON object text without the id.
struct LiveCommand {
    std::int64_t id = 0;
    std::string body;
    bool inDoubt = false; // handed out under an earlier epoch: that main device may have applied it
};

struct LivePushResult {
    bool accepted = false;
    bool superseded = false;             // refused: the push's epoch is no longer the holder's
    std::string holder;                  // refused: the name of the device that holds the role
    bool granted = false;                // accepted: the push asked for the role and got it
    bool newMain = false;                // accepted: the role passed to this device with this push
    bool viewChanged = false;            // accepted: what the other devices read changed
    std::int64_t epoch = 0;              // accepted: the epoch the device holds the role under
    std::optional<std::string> handover; // granted: the dynamic snapshot stored before the grant
    std::vector<LiveCommand> commands;   // accepted: the oldest commands still waiting
    bool moreWaiting = false;            // more commands wait than were answered
};

enum class LiveQueueResult { Queued, NoMain, Full };

// The relay's view of an account, for clients: none until a main device pushed.
struct LiveView {
    std::string mainId;
    std::string mainName;
    std::int64_t pushedAt = 0;
    std::string staticVersion;
    std::string dynJson; // "{}" until the main device sent one
    std::optional<int> battery;
    bool charging = false;
};

struct LiveStatic {
    std::string version;
    std::string json;
};

// Everything the server keeps. Every operation that reads or writes an account's data names the
// account, so one account can never reach another's rows. Implementations are safe to call from
// several threads at once.
class Store {
public:
    virtual ~Store() = default;

    // True when the store answers a trivial query.
    virtual bool ping() = 0;

    // Accounts. createAccount answers none when the email or phone already has an account.
    virtual std::optional<Account> createAccount(const Account& account, std::int64_t now) = 0;
    virtual std::optional<Account> accountById(std::int64_t id) = 0;
    virtual std::optional<Account> accountByEmail(const std::string& email) = 0;
    virtual std::optional<Account> accountByPhone(const std::string& phone) = 0;
    virtual void setPasswordHash(std::int64_t account, const std::string& hash) = 0;

    // Tokens, kept by digest only. An owner token has staffLogin 0.
    virtual void addOwnerToken(std::int64_t account, const std::string& digest,
                               const std::string& device, std::int64_t now) = 0;
    virtual std::optional<TokenInfo> tokenByDigest(const std::string& digest) = 0;

    // Sign-in codes, one per phone, kept by digest. putCode replaces an earlier code.
    virtual void putCode(const std::string& phone, const std::string& digest, std::int64_t now,
                         std::int64_t expiresAt) = 0;
    // Checks a code without using it up; a wrong one counts a try, and a code with maxTries
    // wrong tries is dead.
    virtual CodeCheck checkCode(const std::string& phone, const std::string& digest,
                                std::int64_t now, int maxTries) = 0;
    // Uses the code up; false when it is no longer there (another request used it first).
    virtual bool consumeCode(const std::string& phone, const std::string& digest,
                             std::int64_t now) = 0;

    // Records the device (again) and answers its bill series, fixed at its first registration.
    virtual std::string registerDevice(std::int64_t account, const std::string& id,
                                       const std::string& name, const std::string& platform,
                                       std::int64_t now) = 0;

    // Staff logins. setStaffLogin creates or replaces the login of (account, uid) and ends its
    // sign-ins; a login text another staff member of the account held moves over. False when
    // another account uses the login text.
    virtual bool setStaffLogin(const StaffLogin& login, std::int64_t now) = 0;
    virtual std::vector<StaffLogin> staffLogins(std::int64_t account) = 0;
    virtual std::optional<StaffLogin> staffLoginByLogin(const std::string& login) = 0;
    virtual std::optional<StaffLogin> staffLoginById(std::int64_t account, std::int64_t id) = 0;
    // Removes the login and ends its sign-ins; false when there was none.
    virtual bool removeStaffLogin(std::int64_t account, const std::string& uid) = 0;
    // Ends the login's earlier sign-in ("session_replaced") and records the new staff token and,
    // when mainDigest is not empty, its main token. False when the login changed since `seen`
    // was read.
    virtual bool startStaffSession(const StaffLogin& seen, const std::string& staffDigest,
                                   const std::string& mainDigest, const std::string& device,
                                   std::int64_t now) = 0;
    // Replaces the PIN and ends the starting-PIN period; false when the login changed since
    // `seen` was read.
    virtual bool setStaffPin(const StaffLogin& seen, const std::string& hash) = 0;

    // Sync. pushChanges stores the whole batch or nothing; per (collection, id) only the newest
    // change is kept (a newer updatedAt wins, an equal one goes to the incoming change), and a
    // change that replaces another gets a new cursor. pullChanges answers those after `since`,
    // oldest first, at most `limit`, and no more once they hold `maxBytes` of data (but at least
    // one).
    virtual void pushChanges(std::int64_t account, const std::vector<Change>& changes) = 0;
    virtual ChangePage pullChanges(std::int64_t account, std::int64_t since, int limit,
                                   std::size_t maxBytes) = 0;

    // ---- Live relay. All of the relay's state lives here, so that several server processes
    // can share one database. ----

    // Takes a push of device `push.mainId` as decideMain (relay/mainrole.h) rules: a push under
    // the holder's epoch, or a claim that is granted. A grant keeps the stored dynamic snapshot
    // and hands it over. An accepted push drops the commands up to `push.ack` and answers at most
    // `maxCommands` of those still waiting, oldest first, marking those handed out under an
    // earlier epoch; a refused one changes nothing.
    virtual LivePushResult livePush(std::int64_t account, const LivePush& push, std::int64_t now,
                                    std::int64_t silenceMs, std::size_t maxCommands) = 0;
    // Queues a command (a JSON object text without "id") for the main device under the next id
    // of the account. NoMain before any main device pushed; Full when `maxQueued` wait already.
    virtual std::pair<LiveQueueResult, std::int64_t>
    liveQueue(std::int64_t account, const std::string& body, std::size_t maxQueued) = 0;
    virtual std::optional<LiveView> liveView(std::int64_t account) = 0;
    // The static snapshot last pushed; none when there is none.
    virtual std::optional<LiveStatic> liveStatic(std::int64_t account) = 0;
};

} // namespace kelvora::server
