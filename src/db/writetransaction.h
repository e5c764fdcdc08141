#pragma once

#include <SQLiteCpp/Database.h>

// A write transaction of the store. Inside a batch (Db::batch) or another write transaction it
// becomes a savepoint of the outer one, so that several writes made by different operations
// reach the file together or not at all. Rolled back when it ends without commit().
class WriteTransaction {
public:
    WriteTransaction(SQLite::Database& db, int& batchDepth);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();

private:
    SQLite::Database& m_db;
    int& m_batchDepth;
    bool m_nested;
    bool m_done = false;
};

// Writes made while it lives are one transaction; nothing reaches the file unless commit() is
// called. Batches do not nest.
class WriteBatch {
public:
    WriteBatch(SQLite::Database& db, int& batchDepth);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    void commit();

private:
    SQLite::Database& m_db;
    int& m_batchDepth;
    bool m_done = false;
};
