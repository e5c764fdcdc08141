#include "hub/liveclient.h"

#include "state/appstate.h"
#include "state/ordercommand.h"

#include <algorithm>
#include <QDebug>
#include <QRandomGenerator>

QString LiveClient::token() const {
    return m_state.s(m_state.isStaffPhone() ? QStringLiteral("staff_token")
                                            : QStringLiteral("cloud_token"));
}

QString LiveClient::clientId() {
    const QString key = QStringLiteral("staff_cid");
    QString cid = m_state.s(key);
    if (!cid.isEmpty())
        return cid;
    // Unique among the devices of one restaurant, and short on the wire. The tail is random:
    // two phones set up at the same moment, or with the same wrong clock, must not share an id,
    // or the main device would take the commands of one for repeats of the other's.
    const auto micros = m_state.clock().now().time_since_epoch().count();
    cid = QStringLiteral("p") + QString::number(static_cast<quint64>(micros), 36) +
          QString::number(QRandomGenerator::system()->bounded(9973));
    m_state.saveLocal(key, cid);
    return cid;
}

qint64 LiveClient::nextSeq() {
    const QString key = QStringLiteral("staff_seq");
    bool ok = false;
    qint64 last = m_state.s(key).trimmed().toLongLong(&ok);
    if (!ok || last < 0)
        last = 0;
    m_state.saveLocal(key, QString::number(last + 1));
    return last + 1;
}

void LiveClient::reset() {
    m_snapshotVersion.clear();
    m_signature.clear();
    try {
        m_queue = m_state.db().queuedCommands();
        // Stored by an earlier run: they wait at least since this one started.
        for (const Db::QueuedCommand& command : m_queue)
            if (!m_queuedAt.contains(command.seq))
                m_queuedAt.insert(command.seq, m_state.clock().nowMs());
    } catch (const std::exception& e) {
        qWarning() << "The stored command queue could not be read:" << e.what();
    }
}

Refusal LiveClient::queue(const OrderCommand& command) {
    Json body = command.toJson();
    Db::QueuedCommand queued;
    try {
        body["cid"] = toUtf8(clientId());
        // The number and the command reach the file together, before anything is sent: a
        // restart never numbers another command the same. The sign-in that made the command
        // sends it, so it acts for the same person whoever is signed in by then.
        WriteBatch batch = m_state.db().batch();
        queued.seq = nextSeq();
        body["seq"] = queued.seq;
        queued.place = command.place.id();
        queued.actor = command.actor;
        queued.token = token();
        queued.body = dumpJson(body);
        m_state.db().queueCommand(queued);
        batch.commit();
    } catch (const std::exception& e) {
        qWarning() << "Could not queue a command for the main device:" << e.what();
        m_state.notifyListeners();
        return QStringLiteral("Could not save the order on this device: %1")
            .arg(QString::fromUtf8(e.what()));
    }
    m_queue.push_back(queued);
    m_queuedAt.insert(queued.seq, m_state.clock().nowMs());
    m_notes.remove(queued.place);
    m_state.notifyListeners();
    return std::nullopt;
}

const Db::QueuedCommand* LiveClient::nextUnsent() const {
    for (const Db::QueuedCommand& command : m_queue)
        if (!command.sent)
            return &command;
    return nullptr;
}

std::vector<Json> LiveClient::unsentCommands() const {
    std::vector<Json> unsent;
    for (const Db::QueuedCommand& command : m_queue)
        if (!command.sent)
            unsent.push_back(Json::parse(toUtf8(command.body), nullptr, false));
    return unsent;
}

void LiveClient::sent(qint64 seq) {
    for (Db::QueuedCommand& command : m_queue)
        if (command.seq == seq)
            command.sent = true;
    try {
        m_state.db().markCommandSent(seq);
    } catch (const std::exception& e) {
        // Sent again after a restart; the main device applies it once all the same.
        qWarning() << "Could not store that a command was sent:" << e.what();
    }
}

void LiveClient::forget(qint64 seq, const QString& note) {
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [seq](const Db::QueuedCommand& c) { return c.seq == seq; });
    if (found == m_queue.end())
        return;
    const qint64 place = found->place;
    m_queue.erase(found);
    m_queuedAt.remove(seq);
    try {
        m_state.db().removeCommand(seq);
    } catch (const std::exception& e) {
        qWarning() << "Could not remove a settled command:" << e.what();
    }
    m_notes.insert(place, note);
}

void LiveClient::dropped(qint64 seq, const QString& reason) {
    forget(seq, QStringLiteral("Not done: %1").arg(reason));
    m_state.notifyListeners();
}

bool LiveClient::settle(const AppliedRecord& applied, const RefusedRecord& refused,
                        const RefusedRecord& printProblems) {
    const QString cid = m_state.s(QStringLiteral("staff_cid"));
    std::vector<qint64> settled;
    for (const Db::QueuedCommand& command : m_queue)
        if (command.sent && applied.covers(cid, command.seq))
            settled.push_back(command.seq);
    for (qint64 seq : settled) {
        if (const std::optional<QString> reason = refused.reasonFor(cid, seq))
            forget(seq, QStringLiteral("Not done: %1").arg(*reason));
        else if (const std::optional<QString> print = printProblems.reasonFor(cid, seq))
            forget(seq, QStringLiteral("Done, but %1").arg(*print));
        else
            forget(seq, QStringLiteral("Done"));
    }
    return !settled.empty();
}

bool LiveClient::waiting(qint64 place) const {
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [place](const Db::QueuedCommand& c) { return c.place == place; });
}

QString LiveClient::commandNote(qint64 place) const {
    std::optional<qint64> since;
    for (const Db::QueuedCommand& command : m_queue)
        if (command.place == place && !since)
            since = m_queuedAt.value(command.seq, m_state.clock().nowMs());
    if (!since)
        return m_notes.value(place);
    return m_state.clock().nowMs() - *since >= unconfirmedAfterMs
               ? QStringLiteral("The counter has not confirmed")
               : QStringLiteral("Sent to the counter");
}
