/*
 * Keeps slips for the printers as rows of print_queue, read back in the order they were added.
 * printStarting() flags a row as sending; then printDone() deletes it, or printFailed() clears the
 * flag, counts the attempt and stores when to try next. A row still flagged after a crash is what
 * markInterruptedPrints() looks for.
 */
#include "db/db.h"

// The unused transaction argument makes callers hold one open, so the slip is stored or rolled
// back together with what it prints.
qint64 Db::_queuePrint(const WriteTransaction&, const QString& kind, const QString& by,
                       const Json& body) {
    exec("INSERT INTO print_queue(kind, by_name, body, created_at) VALUES(?, ?, ?, ?)",
         {kind, by, dumpJson(body), _now()});
    return m_db.getLastInsertRowid();
}

std::vector<Db::PrintRow> Db::printQueue() {
    std::vector<PrintRow> queue;
    for (const Row& r : rows("SELECT id, kind, by_name, body, sending, reprint, attempts, next_at, "
                             "problem "
                             "FROM print_queue ORDER BY id"))
        queue.push_back(PrintRow{r.value("id").toLongLong(), r.value("kind").toString(),
                                 r.value("by_name").toString(), r.value("body").toString(),
                                 r.value("sending").toLongLong() == 1,
                                 r.value("reprint").toLongLong() == 1, r.value("attempts").toInt(),
                                 r.value("next_at").toLongLong(), r.value("problem").toString()});
    return queue;
}

void Db::printStarting(qint64 id) {
    exec("UPDATE print_queue SET sending = 1 WHERE id = ?", {id});
}

void Db::printDone(qint64 id) {
    exec("DELETE FROM print_queue WHERE id = ?", {id});
}

void Db::printFailed(qint64 id, const QString& problem, qint64 nextAt) {
    exec("UPDATE print_queue SET sending = 0, attempts = attempts + 1, next_at = ?, problem = ? "
         "WHERE id = ?",
         {nextAt, problem, id});
}

void Db::markReprint(qint64 id) {
    exec("UPDATE print_queue SET reprint = 1 WHERE id = ?", {id});
}

// Has to run before this run's first printStarting(), or a slip being sent normally would be
// marked as a reprint.
int Db::markInterruptedPrints() {
    return exec("UPDATE print_queue SET sending = 0, reprint = 1 WHERE sending = 1");
}

void Db::retryPrintsNow() {
    exec("UPDATE print_queue SET next_at = 0");
}
