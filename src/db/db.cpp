#include "db/db.h"

#include "db/migrations.h"
#include "db/schema.h"
#include "db/sqlrow.h"

#include <QDir>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <SQLiteCpp/Transaction.h>

Db::Db(const QString& path, const Clock& clock)
    : m_path(path), m_clock(clock),
      m_db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000) {}

std::unique_ptr<Db> Db::open(const QString& folder, const Clock& clock) {
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot create the data folder %1").arg(folder).toStdString());
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    try {
        std::unique_ptr<Db> db(new Db(path, clock));
        SQLite::Database& c = db->m_db;
        // Reading the version first fails on a damaged file before anything is written to it.
        const int version = c.execAndGet("PRAGMA user_version").getInt();
        // Both are refused before anything is written: a newer program's file may hold what
        // this one would misread or drop, and SQLite opens a write-protected file read-only
        // without a word, so orders would live only in memory until a payment failed.
        if (version > schemaVersion)
            throw DbError(QStringLiteral("Cannot open the store %1: it was made by a newer "
                                         "version of the program (store version %2, this "
                                         "program reads up to %3)")
                              .arg(path)
                              .arg(version)
                              .arg(schemaVersion)
                              .toStdString());
        if (sqlite3_db_readonly(c.getHandle(), "main") == 1)
            throw DbError(QStringLiteral("Cannot open the store %1: the file is read-only")
                              .arg(path)
                              .toStdString());
        c.exec("PRAGMA synchronous = FULL");
        if (version < schemaVersion) {
            SQLite::Transaction t(c);
            if (version == 0)
                schema::create(c);
            else
                upgradeSchema(c, version);
            c.exec("PRAGMA user_version = " + std::to_string(schemaVersion));
            t.commit();
        }
        // A paid bill must survive a power cut: write-ahead log, synced on every commit.
        c.exec("PRAGMA journal_mode = WAL");
        return db;
    } catch (const SQLite::Exception& e) {
        throw DbError(QStringLiteral("Cannot open the store %1: %2")
                          .arg(path, QString::fromUtf8(e.what()))
                          .toStdString());
    }
}

QString Db::newUid() {
    quint32 words[2];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

// The kept statements are finalized first: a connection with statements left cannot close.
Db::~Db() {
    m_prepared.clear();
}

// The tables' columns are fixed once the store is open (migrations run before any statement
// is kept), so a kept "SELECT *" always reads the columns it was prepared with.
SQLite::Statement& Db::prepared(const char* sql) {
    std::unique_ptr<SQLite::Statement>& slot = m_prepared[sql];
    if (!slot)
        slot = std::make_unique<SQLite::Statement>(m_db, sql);
    return *slot;
}

namespace {
// Leaves a cached statement reset and unbound however its use ends, so that it holds no read
// transaction open and keeps no value of the last call.
struct Rewind {
    SQLite::Statement& st;
    ~Rewind() {
        st.tryReset();
        try {
            st.clearBindings();
        } catch (const SQLite::Exception&) {
            // sqlite3_clear_bindings cannot fail; nothing is left to undo if it did
        }
    }
};
} // namespace

std::vector<Row> Db::rows(const char* sql, std::initializer_list<QVariant> params) {
    SQLite::Statement& st = prepared(sql);
    const Rewind rewind{st};
    int i = 0;
    for (const QVariant& p : params)
        bindValue(st, ++i, p);
    std::vector<Row> result;
    while (st.executeStep())
        result.push_back(currentRow(st));
    return result;
}

int Db::exec(const char* sql, std::initializer_list<QVariant> params) {
    SQLite::Statement& st = prepared(sql);
    const Rewind rewind{st};
    int i = 0;
    for (const QVariant& p : params)
        bindValue(st, ++i, p);
    return st.exec();
}

int Db::execList(const std::string& sql, const std::vector<QVariant>& params) {
    SQLite::Statement& st = prepared(sql.c_str());
    const Rewind rewind{st};
    int i = 0;
    for (const QVariant& p : params)
        bindValue(st, ++i, p);
    return st.exec();
}
