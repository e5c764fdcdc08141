/*
 * Keeps a client's commands in the live_queue table until they are removed: a row goes in under
 * the seq its caller chose, is read back in seq order, can be marked as sent and is deleted by
 * seq.
 */
#include "db/db.h"

void Db::queueCommand(const QueuedCommand& command) {
    exec("INSERT INTO live_queue(seq, place, actor, token, body, sent) VALUES(?, ?, ?, ?, ?, ?)",
         {command.seq, command.place, command.actor, command.token, command.body,
          command.sent ? 1 : 0});
}

std::vector<Db::QueuedCommand> Db::queuedCommands() {
    std::vector<QueuedCommand> queue;
    for (const Row& r : rows("SELECT seq, place, actor, token, body, sent FROM live_queue "
                             "ORDER BY seq"))
        queue.push_back(QueuedCommand{r.value("seq").toLongLong(), r.value("place").toLongLong(),
                                      r.value("actor").toString(), r.value("token").toString(),
                                      r.value("body").toString(),
                                      r.value("sent").toLongLong() == 1});
    return queue;
}

void Db::markCommandSent(qint64 seq) {
    // The row stays after it is sent, so the command is still listed until removeCommand; an
    // unknown seq changes nothing.
    exec("UPDATE live_queue SET sent = 1 WHERE seq = ?", {seq});
}

void Db::removeCommand(qint64 seq) {
    exec("DELETE FROM live_queue WHERE seq = ?", {seq});
}
