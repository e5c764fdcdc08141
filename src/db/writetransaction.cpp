/*
 * Wraps SQLite transactions in objects that roll back on destruction unless commit() succeeded.
 * Both classes share the caller's depth counter: above 0, a WriteTransaction opens a savepoint and
 * a WriteBatch throws. Nested ones must end innermost first, because their savepoints share one
 * name and SQLite picks the latest.
 */
#include "db/writetransaction.h"

#include <QDebug>
#include <stdexcept>

WriteTransaction::WriteTransaction(SQLite::Database& db, int& batchDepth)
    : m_db(db), m_batchDepth(batchDepth), m_nested(batchDepth > 0) {
    m_db.exec(m_nested ? "SAVEPOINT write_step" : "BEGIN");
    // Writes made inside this one become its savepoints.
    ++m_batchDepth;
}

WriteTransaction::~WriteTransaction() {
    --m_batchDepth;
    if (m_done)
        return;
    try {
        if (m_nested) {
            // The batch goes on without this step's writes, as a lone write would be lost.
            m_db.exec("ROLLBACK TO write_step");
            // ROLLBACK TO undoes the writes but keeps the savepoint open, so it has to be released
            // too.
            m_db.exec("RELEASE write_step");
        } else {
            m_db.exec("ROLLBACK");
        }
    } catch (const std::exception& e) {
        qWarning() << "Could not roll back a store write:" << e.what();
    }
}

void WriteTransaction::commit() {
    m_db.exec(m_nested ? "RELEASE write_step" : "COMMIT");
    // Set after the statement, so that a COMMIT that throws still leads to a rollback.
    m_done = true;
}

WriteBatch::WriteBatch(SQLite::Database& db, int& batchDepth) : m_db(db), m_batchDepth(batchDepth) {
    if (m_batchDepth > 0)
        throw std::logic_error("store write batches do not nest");
    m_db.exec("BEGIN IMMEDIATE");
    ++m_batchDepth;
}

WriteBatch::~WriteBatch() {
    --m_batchDepth;
    if (m_done)
        return;
    try {
        m_db.exec("ROLLBACK");
    } catch (const std::exception& e) {
        qWarning() << "Could not roll back a store batch:" << e.what();
    }
}

void WriteBatch::commit() {
    m_db.exec("COMMIT");
    m_done = true;
}
