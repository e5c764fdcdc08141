#pragma once

#include "db/db.h"
#include "models/datetimetext.h"

#include <memory>
#include <QDateTime>
#include <QTemporaryDir>

// Local time as a clock value.
TimePoint localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// A real database file in a fresh temporary folder, with a clock the test controls.
struct TestStore {
    explicit TestStore(TimePoint now = localTime(2025, 6, 10, 14, 3, 22));
    // Starts from a copy of the store file of the data folder `copyOf` (demo data, say), so that
    // the test never changes the original; from a new store when it is empty.
    TestStore(TimePoint now, const QString& copyOf);

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<Db> db;

    QString folder() const { return dir.path(); }
    QString filePath() const;
    // Closes and opens the file again, as a restart does.
    void reopen();
};

// "name|TYPE|notnull|default|pk" per column, in column order, from PRAGMA table_info.
QStringList tableInfo(Db& db, const char* table);
// Makes the store refuse writes as a full disk does ("disk is full"); `when` names them as a
// trigger's event does: "BEFORE INSERT ON carts". allowWrites ends it.
void refuseWrites(Db& db, const QString& when);
void allowWrites(Db& db);
// Reads a file's bytes, for checking that it was left untouched.
QByteArray fileBytes(const QString& path);
// Runs SQL on a second connection to the file, as another program would behind the store's back.
void execElsewhere(const QString& path, const char* sql);
// Overwrites the page of a closed file that holds `marker` with garbage, as a failing disk
// does. False when no page holds it.
bool damagePageHolding(const QString& path, const QByteArray& marker);
