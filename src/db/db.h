#pragma once

#include "models/business.h"
#include "models/cart.h"
#include "models/category.h"
#include "models/clock.h"
#include "models/json.h"
#include "models/menuitem.h"
#include "models/staff.h"

#include <initializer_list>
#include <memory>
#include <QMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <vector>

// Today's takings: "total", "count", "Cash", "UPI", "Card", "Online", and any other mode seen.
using Takings = QMap<QString, double>;

// A store that cannot be opened or upgraded.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one object that reads and writes the database file. Every write of a synchronised record
// is one transaction together with its outbox row.
class Db {
public:
    static constexpr int schemaVersion = 15;
    static constexpr const char* fileName = "tarvik_pos.db";

    // Opens (creating or upgrading) the file in the data folder. Throws DbError; a failed
    // upgrade is rolled back, so the file stays as it was.
    static std::unique_ptr<Db> open(const QString& folder, const Clock& clock);

    QString path() const { return m_path; }
    const Clock& clock() const { return m_clock; }

    long long _now() const { return m_clock.nowMs(); }
    // 16 lowercase hexadecimal characters from 8 secure random bytes.
    static QString newUid();

    // Start-up reads and the settings write.
    Settings loadSettings();
    void saveSetting(const QString& key, const QString& value);
    std::vector<MenuItem> menuItems();
    std::vector<MenuCategory> categories();
    std::vector<Staff> staff();
    Carts loadCarts();
    Takings todaySummary();

    void logAudit(const QString& user, const QString& action, const QString& detail);

    // Keys that travel to the other devices of the restaurant.
    static bool syncableSetting(const QString& key);

    // Queues one change for the cloud; only inside the transaction of the change itself.
    void _enqueue(const SQLite::Transaction& inTransaction, const QString& collection,
                  const QString& uid, long long updatedAt, const Json& data, bool deleted = false);

    // Plain query helpers with bound parameters; values are never pasted into SQL text.
    std::vector<Row> rows(const char* sql, std::initializer_list<QVariant> params = {});
    int exec(const char* sql, std::initializer_list<QVariant> params = {});

    SQLite::Database& connection() { return m_db; }

private:
    Db(const QString& path, const Clock& clock);

    QString m_path;
    const Clock& m_clock;
    SQLite::Database m_db;
};
