#include "store/sqlitestore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <SQLiteCpp/Transaction.h>
#include <stdexcept>
#include <unistd.h>

namespace kelvora::server {

namespace {
constexpr int schemaVersion = 3;

// The tables of version 1. Files already at version 1 or later never run this text again, so a
// change to it reaches new files only. Email and phone may be NULL in many accounts, since
// SQLite's UNIQUE treats NULLs as distinct.
const char* const schemaSql = R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  tenant TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  email TEXT UNIQUE,
  phone TEXT UNIQUE,
  password_hash TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  last_seq INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tokens(
  id INTEGER PRIMARY KEY,
  digest TEXT NOT NULL UNIQUE,
  account INTEGER NOT NULL REFERENCES accounts(id),
  kind TEXT NOT NULL,
  staff_login INTEGER,
  device TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  ended TEXT
);
CREATE INDEX tokens_by_login ON tokens(staff_login) WHERE staff_login IS NOT NULL;
CREATE TABLE codes(
  phone TEXT PRIMARY KEY,
  digest TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE devices(
  account INTEGER NOT NULL REFERENCES accounts(id),
  id TEXT NOT NULL,
  name TEXT NOT NULL,
  platform TEXT NOT NULL,
  number INTEGER NOT NULL,
  registered_at INTEGER NOT NULL,
  seen_at INTEGER NOT NULL,
  PRIMARY KEY(account, id),
  UNIQUE(account, number)
);
CREATE TABLE staff_logins(
  id INTEGER PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id),
  uid TEXT NOT NULL,
  login TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  role TEXT NOT NULL,
  pin_hash TEXT NOT NULL,
  pin_set_at INTEGER NOT NULL,
  must_change INTEGER NOT NULL,
  UNIQUE(account, uid)
);
CREATE TABLE changes(
  account INTEGER NOT NULL REFERENCES accounts(id),
  collection TEXT NOT NULL,
  id TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted INTEGER NOT NULL,
  data TEXT NOT NULL,
  seq INTEGER NOT NULL,
  UNIQUE(account, collection, id)
);
CREATE UNIQUE INDEX changes_by_seq ON changes(account, seq);
)sql";

// Version 2: the live relay. The static snapshot (menu photos, megabytes) has a table of its own,
// so that a heartbeat push rewrites only the small row.
const char* const liveSql = R"sql(
CREATE TABLE live(
  account INTEGER PRIMARY KEY REFERENCES accounts(id),
  main_id TEXT NOT NULL,
  main_name TEXT NOT NULL DEFAULT '',
  pushed_at INTEGER NOT NULL,
  static_version TEXT NOT NULL DEFAULT '',
  dyn TEXT NOT NULL DEFAULT '{}',
  battery INTEGER,
  charging INTEGER NOT NULL DEFAULT 0,
  last_command INTEGER NOT NULL DEFAULT 0,
  queued INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE live_static(
  account INTEGER PRIMARY KEY REFERENCES accounts(id),
  version TEXT NOT NULL,
  body TEXT NOT NULL
);
CREATE TABLE live_commands(
  account INTEGER NOT NULL REFERENCES accounts(id),
  id INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY(account, id)
) WITHOUT ROWID;
)sql";

// Version 3: the epochs of the main role. A grant raises `epoch`; `last_push` is the number of
// the push whose snapshots are stored; a command remembers the epoch it was last handed out under.
const char* const epochSql = R"sql(
ALTER TABLE live ADD COLUMN epoch INTEGER NOT NULL DEFAULT 0;
ALTER TABLE live ADD COLUMN last_push INTEGER NOT NULL DEFAULT 0;
ALTER TABLE live_commands ADD COLUMN delivered_epoch INTEGER NOT NULL DEFAULT 0;
)sql";

namespace fs = std::filesystem;

// Accounts, password hashes and every restaurant's records: for the server's own user alone,
// whatever the umask. SQLite gives its -wal and -shm files the mode of the data file.
constexpr fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;

std::string preparedFile(const std::string& folder) {
    if (fs::create_directories(folder))
        fs::permissions(folder, fs::perms::owner_all);
    const fs::path file = fs::path(folder) / "kelvora-server.db";
    // Made empty (an empty file is an empty database) so that it never exists with a wider mode.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
    fs::permissions(file, ownerOnly);
    return file.string();
}

// Files an older server left with a wider mode.
void tighten(const std::string& file) {
    std::error_code ec;
    if (fs::exists(file, ec))
        fs::permissions(file, ownerOnly);
}
} // namespace

SqliteStore::SqliteStore(const std::string& folder)
    : m_db(preparedFile(folder),
           SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX, 5000) {
    m_db.exec("PRAGMA journal_mode=WAL");
    tighten(m_db.getFilename() + "-wal");
    tighten(m_db.getFilename() + "-shm");
    // A stored change or account must survive a power cut once the device was told it is stored.
    m_db.exec("PRAGMA synchronous=FULL");
    m_db.exec("PRAGMA foreign_keys=ON");
    createSchema();
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::createSchema() {
    const int version = m_db.execAndGet("PRAGMA user_version").getInt();
    if (version == schemaVersion)
        return;
    if (version > schemaVersion)
        throw std::runtime_error("the data file was made by a newer kelvora-server");
    SQLite::Transaction tx(m_db);
    if (version < 1)
        m_db.exec(schemaSql);
    if (version < 2)
        m_db.exec(liveSql);
    if (version < 3)
        m_db.exec(epochSql);
    m_db.exec("PRAGMA user_version=" + std::to_string(schemaVersion));
    tx.commit();
}

// The map compares the pointer, not the text, so sql must be a string literal or otherwise outlive
// the store unchanged. Two live Query objects for one literal would share a statement and disturb
// each other. If preparing throws, the slot stays empty and the next call tries again.
SqliteStore::Query SqliteStore::query(const char* sql) {
    std::unique_ptr<SQLite::Statement>& kept = m_kept[sql];
    if (!kept)
        kept = std::make_unique<SQLite::Statement>(m_db, sql);
    // Resetting a statement keeps its old bindings; clearing makes a parameter left unbound NULL
    // instead of the previous caller's value.
    kept->clearBindings();
    return Query(*kept);
}

bool SqliteStore::ping() {
    try {
        std::lock_guard lock(m_mutex);
        Query q = query("SELECT 1");
        return q->executeStep() && q->getColumn(0).getInt() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// Counts in base 26 without a zero digit, hence the n - 1. For 28, 27 % 26 = 1 gives B and 27 / 26
// = 1 goes on to give A in front: AB. Zero or less gives an empty text.
std::string seriesName(std::int64_t n) {
    std::string out;
    for (; n > 0; n = (n - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
    return out;
}

} // namespace kelvora::server
