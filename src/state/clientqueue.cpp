#include "state/appstate.h"
#include "state/livecommand.h"

#include <QDebug>

namespace {
// The place a queued command is for; 0 for none.
qint64 tableOf(const Json& command) {
    const auto table = command.find("table");
    return table != command.end() && table->is_number_integer() ? table->get<qint64>() : 0;
}
} // namespace

QString AppState::_hubToken() const {
    return s(isStaffPhone() ? QStringLiteral("staff_token") : QStringLiteral("cloud_token"));
}

Refusal AppState::_enqueue(Json command) {
    command["cid"] = toUtf8(_cid());
    const qint64 table = tableOf(command);
    try {
        // The number and the command reach the file together, before anything is sent: a
        // restart never numbers another command the same.
        WriteBatch batch = m_db.batch();
        command["seq"] = _nextSeq();
        m_cmdQueue.push_back(command);
        try {
            _saveQueue();
            batch.commit();
        } catch (...) {
            m_cmdQueue.pop_back();
            throw;
        }
    } catch (const std::exception& e) {
        qWarning() << "Could not queue a command for the main device:" << e.what();
        notifyListeners();
        return QStringLiteral("Could not save the order on this device: %1")
            .arg(QString::fromUtf8(e.what()));
    }
    if (table != 0)
        m_queuedSeq.insert(table, command["seq"].get<qint64>());
    if (m_live)
        m_live->_flush();
    notifyListeners();
    return std::nullopt;
}

void AppState::_saveQueue() {
    Json list = Json::array();
    for (const Json& command : m_cmdQueue)
        list.push_back(command);
    saveLocal(QStringLiteral("cmd_queue"), dumpJson(list));
}

void AppState::_loadQueue() {
    m_cmdQueue.clear();
    const Json list =
        Json::parse(toUtf8(s(QStringLiteral("cmd_queue"), QStringLiteral("[]"))), nullptr, false);
    if (!list.is_array()) {
        qWarning() << "The stored command queue could not be read; it is left as it is";
        return;
    }
    for (const Json& command : list) {
        if (!command.is_object())
            continue;
        m_cmdQueue.push_back(command);
        const qint64 table = tableOf(command);
        const auto seq = command.find("seq");
        if (table != 0 && seq != command.end() && seq->is_number_integer())
            m_queuedSeq.insert(table, seq->get<qint64>());
    }
}

void AppState::_dropFirstCommand() {
    if (m_cmdQueue.empty())
        return;
    m_cmdQueue.erase(m_cmdQueue.begin());
    try {
        _saveQueue();
    } catch (const std::exception& e) {
        // Sent again after a restart; the main device applies it once all the same.
        qWarning() << "Could not store the command queue:" << e.what();
    }
}

bool AppState::_isDirty(qint64 place) const {
    for (const Json& command : m_cmdQueue)
        if (tableOf(command) == place)
            return true;
    return m_queuedSeq.value(place, 0) > m_remoteApplied.of(s(QStringLiteral("staff_cid")));
}

Refusal AppState::payFromPhone(qint64 place, const QString& mode) {
    LiveCommand pay;
    pay.kind = LiveCommand::Kind::Pay;
    pay.table = place;
    pay.mode = mode;
    return _enqueue(pay.toJson());
}

void AppState::_holdViaMain(qint64 place) {
    LiveCommand hold;
    hold.kind = LiveCommand::Kind::Hold;
    hold.table = place;
    _enqueue(hold.toJson());
}
