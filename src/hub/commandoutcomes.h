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
    // Records a handled command's "cid" and "seq"; false when it was covered already or names
    // no client.
    bool markApplied(const Json& command);
    // Stores why the client's command was refused, for the client to show.
    void markRefused(const QString& cid, qint64 seq, const QString& reason);
    // Forgets what it holds: a store write of it was rolled back, so it is read again.
    void reload();

private:
    void load();

    AppState& m_state;
    bool m_loaded = false;
    AppliedRecord m_applied;
    RefusedRecord m_refused;
};
