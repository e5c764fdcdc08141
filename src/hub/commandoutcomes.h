#pragma once

#include "models/json.h"
#include "state/liveapplied.h"

class AppState;

// What the main device did with the clients' commands: the ones it applied (each once) and the
// reasons of the ones it refused. Both are kept in the settings ("live_applied",
// "live_refused"), read once per run and published with every push.
class CommandOutcomes {
public:
    explicit CommandOutcomes(AppState& state) : m_state(state) {}

    const AppliedRecord& applied();
    const RefusedRecord& refused();
    const RefusedRecord& printProblems();
    // Records a handled command's "cid" and "seq"; false when it was covered already or names
    // no client.
    bool markApplied(const Json& command);
    // Takes in what another main device applied, as the role passes to this one.
    void mergeApplied(const AppliedRecord& record);
    // Stores why the client's command was refused, for the client to show.
    void markRefused(const QString& cid, qint64 seq, const QString& reason);
    // Stores what did not print for an applied command ("the bill did not print at the
    // counter: …"), for the client to show.
    void markPrintProblem(const QString& cid, qint64 seq, const QString& problem);
    // Forgets what it holds: a store write of it was rolled back, so it is read again.
    void reload();

private:
    void load();
    // Records a note of a client's command and keeps the record under the settings key.
    void addNote(RefusedRecord& record, const QString& key, const QString& cid, qint64 seq,
                 const QString& text);

    AppState& m_state;
    bool m_loaded = false;
    AppliedRecord m_applied;
    RefusedRecord m_refused;
    RefusedRecord m_printProblems;
};
