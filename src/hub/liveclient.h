#pragma once

#include "db/db.h"
#include "models/json.h"
#include "state/commandresult.h"
#include "state/liveapplied.h"
#include "state/livedevices.h"

#include <QHash>
#include <vector>

class AppState;
struct HubError;
struct OrderCommand;
struct ReceivedSnapshot;

// A client device's side of the running orders (a staff phone, or a counter following another
// main device): the commands it made for the main device, kept in a table of their own until
// the main device answers, what became of each, and its view of the main device. The orders it
// shows are the state's; a place with a command on its way keeps what this device shows.
class LiveClient {
public:
    // A command not answered this long is said to be so.
    static constexpr qint64 unconfirmedAfterMs = 5'000;

    explicit LiveClient(AppState& state) : m_state(state) {}

    // Starts the view afresh (the next snapshot brings the menu) with the stored queue.
    void reset();
    // Stopped: the main device is no longer followed, so nothing of its view is shown.
    void forgetView();
    // What the screens show of the main device.
    const LiveStatus& status() const { return m_status; }
    // The version of the menu shown; "" asks for the menu.
    const QString& snapshotVersion() const { return m_snapshotVersion; }

    // The token of the relay's requests: the staff member's on a staff phone, else the owner's.
    QString token() const;
    // This device's id as the sender of commands ("staff_cid"), made once and stored.
    QString clientId();

    // Numbers the command, stores it with its number, its actor and the sign-in that sends it
    // before anything is sent; why not when it could not be stored.
    Refusal queue(const OrderCommand& command);
    const Db::QueuedCommand* nextUnsent() const;
    // The commands the relay has not taken yet, oldest first, as they are sent.
    std::vector<Json> unsentCommands() const;
    // The relay took the command; it stays until the main device's answer arrives.
    void sent(qint64 seq);
    // The relay refused it for good: the place shows why and the main device's view returns.
    void dropped(qint64 seq, const QString& reason);
    // A command for the place is not sent or not yet answered by the main device.
    bool waiting(qint64 place) const;
    // "Sent to the counter" while a command for the place waits, "The counter has not
    // confirmed" once one has waited 5 seconds, then "Done" or "Not done: {reason}".
    QString commandNote(qint64 place) const;

    // A snapshot of the main device replaces this device's view of the orders.
    void applySnapshot(const ReceivedSnapshot& snapshot);
    // A failed poll (fromPoll) or send. A sign-in that ended signs the phone out (true); a
    // failed poll shows the device offline.
    bool failed(const HubError& error, bool fromPoll);

private:
    // The sequence number of the next command; stored as "staff_seq" before it is used, so
    // numbers keep counting across restarts.
    qint64 nextSeq();
    // Ends the commands the main device has answered, noting the outcome; true when any ended.
    bool settle(const AppliedRecord& applied, const RefusedRecord& refused,
                const RefusedRecord& printProblems);
    void forget(qint64 seq, const QString& note);

    AppState& m_state;
    LiveStatus m_status;
    QString m_snapshotVersion;
    QString m_signature; // of what was last shown, to notify only on a change
    std::vector<Db::QueuedCommand> m_queue;
    QHash<qint64, QString> m_notes;   // place: the outcome of its last command
    QHash<qint64, qint64> m_queuedAt; // seq: since when it waits, ms
};
