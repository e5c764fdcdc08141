#include "state/appstate.h"

#include <chrono>
#include <QRandomGenerator>

namespace {
QString base36(quint64 n) {
    return QString::number(n, 36);
}
} // namespace

QString AppState::_cid() {
    const QString key = QStringLiteral("staff_cid");
    QString cid = s(key);
    if (!cid.isEmpty())
        return cid;
    // Unique among the devices of one restaurant, and short on the wire. The tail is random:
    // two phones set up at the same moment, or with the same wrong clock, must not share an id,
    // or the main device would take the commands of one for repeats of the other's.
    const auto micros = m_clock.now().time_since_epoch().count();
    cid = QStringLiteral("p") + base36(static_cast<quint64>(micros)) +
          QString::number(QRandomGenerator::system()->bounded(9973));
    saveLocal(key, cid);
    return cid;
}

qint64 AppState::_nextSeq() {
    const QString key = QStringLiteral("staff_seq");
    bool ok = false;
    qint64 last = s(key).trimmed().toLongLong(&ok);
    if (!ok || last < 0)
        last = 0;
    saveLocal(key, QString::number(last + 1));
    return last + 1;
}

const AppliedRecord& AppState::liveApplied() {
    _loadLiveApplied();
    return m_liveApplied;
}

void AppState::_loadLiveApplied() {
    if (m_liveAppliedLoaded)
        return;
    m_liveAppliedLoaded = true;
    // A damaged text leaves the record as it is rather than forgetting what was applied.
    if (auto record = AppliedRecord::parse(s(QStringLiteral("live_applied"), QStringLiteral("{}"))))
        m_liveApplied = std::move(*record);
    m_liveRefused = RefusedRecord::fromJson(Json::parse(
        toUtf8(s(QStringLiteral("live_refused"), QStringLiteral("{}"))), nullptr, false));
}

const RefusedRecord& AppState::liveRefused() {
    _loadLiveApplied();
    return m_liveRefused;
}

void AppState::_markLiveRefused(const QString& cid, qint64 seq, const QString& reason) {
    if (cid.isEmpty())
        return;
    _loadLiveApplied();
    m_liveRefused.add(cid, seq, reason);
    saveLocal(QStringLiteral("live_refused"), dumpJson(m_liveRefused.toJson()));
}

bool AppState::_markLiveApplied(const Json& command) {
    const QString cid = textMember(command, "cid");
    const auto seq = command.is_object() ? command.find("seq") : command.end();
    if (cid.isEmpty() || seq == command.end() || !seq->is_number_integer())
        return false;
    _loadLiveApplied();
    if (!m_liveApplied.mark(cid, seq->get<qint64>()))
        return false;
    saveLocal(QStringLiteral("live_applied"), m_liveApplied.text());
    return true;
}
