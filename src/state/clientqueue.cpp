/*
 * Keeps the changes this device asks of the main device in a queue, held both in memory (m_queue)
 * and in the store. _enqueue numbers and stores a command; nextUnsentCommand and _commandSent then
 * track its sending. A sent command stays queued until settleCommands finds it in the applied
 * record or _commandDropped gives it up. Both end in forgetCommand, which leaves a note for the
 * place.
 */
#include "state/appstate.h"
#include "state/ordercommand.h"

#include <algorithm>
#include <QDebug>

QString AppState::_hubToken() const {
    return s(isStaffPhone() ? QStringLiteral("staff_token") : QStringLiteral("cloud_token"));
}

Refusal AppState::_enqueue(const OrderCommand& command) {
    Json body = command.toJson();
    body["cid"] = toUtf8(_cid());
    Db::QueuedCommand queued;
    try {
        // The number and the command reach the file together, before anything is sent: a
        // restart never numbers another command the same. The sign-in that made the command
        // sends it, so it acts for the same person whoever is signed in by then.
        WriteBatch batch = m_db.batch();
        queued.seq = _nextSeq();
        body["seq"] = queued.seq;
        queued.place = command.place.id();
        queued.actor = command.actor;
        queued.token = _hubToken();
        queued.body = dumpJson(body);
        m_db.queueCommand(queued);
        batch.commit();
    } catch (const std::exception& e) {
        // m_queue has not been touched yet, so a command that could not be saved is not offered
        // for sending.
        qWarning() << "Could not queue a command for the main device:" << e.what();
        notifyListeners();
        return QStringLiteral("Could not save the order on this device: %1")
            .arg(QString::fromUtf8(e.what()));
    }
    m_queue.push_back(queued);
    m_commandNotes.remove(queued.place);
    // Without a live link the command just waits in m_queue as unsent.
    if (m_live)
        m_live->_flush();
    notifyListeners();
    return std::nullopt;
}

void AppState::_loadQueue() {
    try {
        m_queue = m_db.queuedCommands();
    } catch (const std::exception& e) {
        qWarning() << "The stored command queue could not be read:" << e.what();
    }
}

// The oldest unsent command comes first, because _enqueue appends. The pointer leads into m_queue,
// so adding or erasing a command invalidates it.
const Db::QueuedCommand* AppState::nextUnsentCommand() const {
    for (const Db::QueuedCommand& command : m_queue)
        if (!command.sent)
            return &command;
    return nullptr;
}

void AppState::_commandSent(qint64 seq) {
    // Marked in memory first, so a failed write below does not make this run send it again.
    for (Db::QueuedCommand& command : m_queue)
        if (command.seq == seq)
            command.sent = true;
    try {
        m_db.markCommandSent(seq);
    } catch (const std::exception& e) {
        // Sent again after a restart; the main device applies it once all the same.
        qWarning() << "Could not store that a command was sent:" << e.what();
    }
}

void AppState::forgetCommand(qint64 seq, const QString& note) {
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [seq](const Db::QueuedCommand& c) { return c.seq == seq; });
    if (found == m_queue.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    const qint64 place = found->place;
    m_queue.erase(found);
    try {
        m_db.removeCommand(seq);
    } catch (const std::exception& e) {
        qWarning() << "Could not remove a settled command:" << e.what();
    }
    m_commandNotes.insert(place, note);
}

void AppState::_commandDropped(qint64 seq, const QString& reason) {
    forgetCommand(seq, QStringLiteral("Not done: %1").arg(reason));
    notifyListeners();
}

bool AppState::settleCommands(const AppliedRecord& applied, const RefusedRecord& refused) {
    const QString cid = s(QStringLiteral("staff_cid"));
    // Numbers are collected first because forgetCommand erases from m_queue, which would break a
    // loop over it. With 4 and 5 sent and covered and 6 unsent, 4 and 5 are settled and 6 stays.
    std::vector<qint64> settled;
    for (const Db::QueuedCommand& command : m_queue)
        if (command.sent && applied.covers(cid, command.seq))
            settled.push_back(command.seq);
    for (qint64 seq : settled) {
        const std::optional<QString> reason = refused.reasonFor(cid, seq);
        forgetCommand(seq, reason ? QStringLiteral("Not done: %1").arg(*reason)
                                  : QStringLiteral("Done"));
    }
    // forgetCommand does not notify, so the caller uses this to know that notes changed.
    return !settled.empty();
}

bool AppState::_isDirty(qint64 place) const {
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [place](const Db::QueuedCommand& c) { return c.place == place; });
}

QString AppState::commandNote(qint64 place) const {
    // Sent but unsettled commands count too, so an older note shows only once the place has
    // nothing queued.
    if (_isDirty(place))
        return QStringLiteral("Sent to the counter");
    return m_commandNotes.value(place);
}

void AppState::holdViaMain(qint64 place) {
    submit(commandFor(OrderCommand::Kind::Hold, place));
}

std::vector<Json> AppState::cmdQueue() const {
    std::vector<Json> unsent;
    for (const Db::QueuedCommand& command : m_queue)
        if (!command.sent)
            unsent.push_back(Json::parse(toUtf8(command.body), nullptr, false));
    return unsent;
}
