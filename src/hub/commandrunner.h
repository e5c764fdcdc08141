#pragma once

#include "models/json.h"
#include "state/commandresult.h"

#include <functional>
#include <QFuture>
#include <vector>

class AppState;
class CommandOutcomes;
class PrintJobs;
struct OrderCommand;

// The main device's side of a client's command: its effect on the orders, made once. The effect
// and the record that the command was applied reach the store in one transaction, so a crash
// can neither lose an applied command's effect nor apply it a second time.
class CommandRunner {
public:
    // How long a command's prints may hold up the commands after it.
    static int payPrintWaitMs;
    // Called between a command's effect, its record and the commit. A test that kills the
    // program there shows that nothing is lost or applied twice; the program sets none.
    static std::function<void(const char* point)> crashPoint;

    CommandRunner(AppState& state, PrintJobs& prints, CommandOutcomes& outcomes)
        : m_state(state), m_prints(prints), m_outcomes(outcomes) {}

    // `done` runs on the event thread when the command has finished: after the first try of
    // the slips it queued (or the wait above). A refused command is recorded with its
    // reason. When the store fails, nothing of it is kept, the orders shown are the store's
    // again, and `done` has the failure: the command is not acknowledged and comes again.
    void apply(const Json& command, std::function<void(Refusal storeFailure)> done);

private:
    struct Ran {
        QString refusal;   // why the command was refused, "" when it was applied
        Refusal notStored; // the store failed on the way
        // What it queued for the printers, named for the sender: "the KOT", "the bill".
        std::vector<std::pair<QString, QueuedSlip>> slips;
    };
    // The command's effect for the sender the relay names.
    Ran run(const OrderCommand& command);

    AppState& m_state;
    PrintJobs& m_prints;
    CommandOutcomes& m_outcomes;
};
