#include "hub/commandrunner.h"

#include "hub/commandoutcomes.h"
#include "printing/printjobs.h"
#include "state/ordercommand.h"

#include <memory>
#include <QDebug>
#include <QTimer>

int CommandRunner::payPrintWaitMs = 20'000;
std::function<void(const char*)> CommandRunner::crashPoint;

namespace {
// Runs `done` once: when every print has answered, or when the wait is over.
class PrintWait {
public:
    // The continuations and the timer share the state, so a print that answers late still finds it
    // alive. With two prints, left goes 2, 1, 0 and the second answer finishes; if one never
    // answers, the timer does so after waitMs.
    static void start(AppState* context, std::vector<QFuture<void>> prints, int waitMs,
                      std::function<void()> done) {
        auto shared = std::make_shared<State>(State{std::move(done), prints.size()});
        if (prints.empty())
            return finish(shared);
        for (QFuture<void>& print : prints)
            print.then(context, [shared] {
                if (--shared->left == 0)
                    finish(shared);
            });
        QTimer::singleShot(waitMs, context, [shared] { finish(shared); });
    }

private:
    struct State {
        std::function<void()> done;
        std::size_t left;
    };
    static void finish(const std::shared_ptr<State>& state) {
        // Taking the callback out leaves null behind, so whichever of the last print and the timer
        // comes second does nothing.
        if (auto done = std::exchange(state->done, nullptr))
            done();
    }
};
} // namespace

void CommandRunner::apply(const Json& raw, std::function<void(Refusal)> done) {
    const Parsed<OrderCommand> parsed = OrderCommand::fromJson(raw);
    const OrderCommand* command = parsed.value ? &*parsed.value : nullptr;
    if (!command)
        qWarning() << "Ignored a command of a client:" << parsed.error;
    if (command && !command->cid.isEmpty() && command->seq &&
        m_outcomes.applied().covers(command->cid, *command->seq))
        return done(std::nullopt); // applied before: the relay offered it again

    Ran ran{command ? QString() : parsed.error, std::nullopt, {}};
    Refusal failure;
    try {
        WriteBatch batch = m_state.db().batch();
        // A payment a main device before this one was handed and never acknowledged may have
        // been billed there: taking it again could bill the guests twice.
        const auto doubt = raw.is_object() ? raw.find("inDoubt") : raw.end();
        const bool inDoubt = doubt != raw.end() && doubt->is_boolean() && doubt->get<bool>();
        if (command && command->kind == OrderCommand::Kind::Pay && inDoubt)
            ran.refusal = QStringLiteral("The device that was main before may have billed this "
                                         "already. Check its bills, then pay again if it did not.");
        else if (command)
            ran = run(*command);
        // Its tickets may have printed there: the kitchen sees a repeat marked as one.
        if (inDoubt)
            for (const auto& [label, slip] : ran.slips)
                if (slip.queued())
                    m_state.db().markReprint(slip.row);
        failure = ran.notStored;
        if (!failure) {
            if (crashPoint)
                crashPoint("effect written");
            // The reason goes back to the sender, recorded with the command in one transaction.
            const QString cid = textMember(raw, "cid");
            const auto seq = raw.is_object() ? raw.find("seq") : raw.end();
            if (!ran.refusal.isEmpty() && seq != raw.end() && seq->is_number_integer())
                m_outcomes.markRefused(cid, seq->get<qint64>(), ran.refusal);
            m_outcomes.markApplied(raw);
            if (crashPoint)
                crashPoint("record written");
            batch.commit();
            if (crashPoint)
                crashPoint("committed");
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure) {
        qWarning() << "A command of" << (command ? command->by : QString())
                   << "could not be stored and comes again:" << *failure;
        // Rolled back: what the screens show comes from the store again.
        m_outcomes.reload();
        m_state.reloadFromStore();
        return done(failure);
    }
    // The first try of each slip is waited for, so that the sender learns what did not print
    // from the same snapshot that says the command was applied.
    auto notes = std::make_shared<QStringList>();
    std::vector<QFuture<void>> prints;
    for (const auto& [label, slip] : ran.slips)
        prints.push_back(
            m_prints.slipOutcome(slip).then(&m_state, [notes, label = label](SlipOutcome problem) {
                if (!problem)
                    return;
                // A printer that failed is tried again; one that is not set up is not there.
                *notes << (problem->problem == PrintProblem::PrinterFailed
                               ? QStringLiteral("%1 has not printed yet (%2); the counter keeps "
                                                "trying")
                               : QStringLiteral("%1 could not print: %2"))
                              .arg(label, problem->text);
            }));
    const QString cid = command ? command->cid : QString();
    const qint64 seq = command ? command->seq.value_or(0) : 0;
    PrintWait::start(&m_state, std::move(prints), payPrintWaitMs,
                     [this, notes, cid, seq, done = std::move(done)] {
                         if (!notes->isEmpty() && seq > 0)
                             m_outcomes.markPrintProblem(cid, seq,
                                                         notes->join(QStringLiteral("; ")));
                         done(std::nullopt);
                     });
}

CommandRunner::Ran CommandRunner::run(const OrderCommand& c) {
    using Kind = OrderCommand::Kind;
    const Parsed<Actor> actor = m_state.senderOf(c);
    if (!actor.ok())
        return {actor.error, std::nullopt, {}};
    const CommandResult result = m_state.apply(c, *actor.value);
    if (result.notStored)
        return {QString(), result.refusal, {}};
    if (result.refusal)
        return {*result.refusal, std::nullopt, {}};
    Ran ran;
    const auto slip = [&ran](const QString& label, const QueuedSlip& queued) {
        if (queued.queued() || queued.problem)
            ran.slips.emplace_back(label, queued);
    };
    slip(c.kind == Kind::Cancel ? QStringLiteral("the CANCELLED KOT") : QStringLiteral("the KOT"),
         result.ticket);
    slip(QStringLiteral("the bill"), result.billPrint);
    return ran;
}
