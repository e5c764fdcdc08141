/*
 * Loads three records from the settings on first use and writes a changed record back at once. The
 * accessors and the methods that change a record call load() first, so a change is added to the
 * stored notes instead of replacing them. reload() drops the copies in memory after a rollback.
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
    // A text that is not JSON gives a discarded value here instead of an exception.
    m_refused = RefusedRecord::fromJson(Json::parse(
        toUtf8(m_state.s(QStringLiteral("live_refused"), QStringLiteral("{}"))), nullptr, false));
    m_printProblems = RefusedRecord::fromJson(
        Json::parse(toUtf8(m_state.s(QStringLiteral("live_print_problems"), QStringLiteral("{}"))),
                    nullptr, false));
}

// Reads nothing itself: the next access does, so the state can be refreshed from the store in
// between, as CommandRunner does.
void CommandOutcomes::reload() {
    m_loaded = false;
    m_applied = AppliedRecord();
    m_refused = RefusedRecord();
    m_printProblems = RefusedRecord();
}

const AppliedRecord& CommandOutcomes::applied() {
    load();
    return m_applied;
}

const RefusedRecord& CommandOutcomes::refused() {
    load();
    return m_refused;
}

const RefusedRecord& CommandOutcomes::printProblems() {
    load();
    return m_printProblems;
}

void CommandOutcomes::markPrintProblem(const QString& cid, qint64 seq, const QString& problem) {
    addNote(m_printProblems, QStringLiteral("live_print_problems"), cid, seq, problem);
}

void CommandOutcomes::markRefused(const QString& cid, qint64 seq, const QString& reason) {
    addNote(m_refused, QStringLiteral("live_refused"), cid, seq, reason);
}

void CommandOutcomes::addNote(RefusedRecord& record, const QString& key, const QString& cid,
                              qint64 seq, const QString& text) {
    if (cid.isEmpty())
        return;
    // The record passed in is one of the members load() fills, so loading after add() would
    // overwrite the new note.
    load();
    record.add(cid, seq, text);
    m_state.saveLocal(key, dumpJson(record.toJson()));
}

void CommandOutcomes::mergeApplied(const AppliedRecord& record) {
    load();
    if (m_applied.merge(record))
        m_state.saveLocal(QStringLiteral("live_applied"), m_applied.text());
}

// Needs a text cid and an integer seq: a seq of "7" in quotes returns false and stores nothing.
// For a command that is no object, end() stands for the missing seq.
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
