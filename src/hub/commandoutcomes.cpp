/*
 * Keeps the applied and refused records in memory and saves the whole record again when an entry
 * is added. Access goes through load(), which reads the settings on first use. The saves join
 * CommandRunner's batch, so after a rollback reload() must run, or memory would claim commands the
 * store has lost.
 */
#include "hub/commandoutcomes.h"

#include "state/appstate.h"

void CommandOutcomes::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    // A damaged text leaves the record as it is rather than forgetting what was applied.
    if (auto record =
            AppliedRecord::parse(m_state.s(QStringLiteral("live_applied"), QStringLiteral("{}"))))
        m_applied = std::move(*record);
    m_refused = RefusedRecord::fromJson(Json::parse(
        toUtf8(m_state.s(QStringLiteral("live_refused"), QStringLiteral("{}"))), nullptr, false));
}

// Emptying m_applied matters: load() leaves it untouched when the stored text does not parse, and
// rolled-back marks would survive.
void CommandOutcomes::reload() {
    m_loaded = false;
    m_applied = AppliedRecord();
    m_refused = RefusedRecord();
}

const AppliedRecord& CommandOutcomes::applied() {
    load();
    return m_applied;
}

const RefusedRecord& CommandOutcomes::refused() {
    load();
    return m_refused;
}

void CommandOutcomes::markRefused(const QString& cid, qint64 seq, const QString& reason) {
    if (cid.isEmpty())
        return;
    // Without the stored reasons loaded first, saving would overwrite them with this one alone.
    load();
    m_refused.add(cid, seq, reason);
    m_state.saveLocal(QStringLiteral("live_refused"), dumpJson(m_refused.toJson()));
}

bool CommandOutcomes::markApplied(const Json& command) {
    const QString cid = textMember(command, "cid");
    const auto seq = command.is_object() ? command.find("seq") : command.end();
    if (cid.isEmpty() || seq == command.end() || !seq->is_number_integer())
        return false;
    load();
    if (!m_applied.mark(cid, seq->get<qint64>()))
        return false;
    m_state.saveLocal(QStringLiteral("live_applied"), m_applied.text());
    return true;
}
