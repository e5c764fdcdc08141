/*
 * Carries out one client command on the main device and calls back when the next may follow.
 * apply() skips a command the applied record covers; otherwise it opens a batch, lets run() change
 * the orders and start the prints, adds the outcome to the same batch and commits. On a store
 * failure the batch is left uncommitted, memory is read again and the caller gets the failure.
 * After a commit, only PrintWait stands between the command and its callback.
 */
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

    std::vector<QFuture<void>> awaited;
    Refusal failure;
    try {
        WriteBatch batch = m_state.db().batch();
        // A command that could not be parsed goes on with the parse error as its refusal, so a
        // sender that can be identified still gets an answer.
        Ran ran{command ? QString() : parsed.error, std::nullopt};
        if (command)
            ran = run(*command, awaited);
        failure = ran.notStored;
        if (!failure) {
            if (crashPoint)
                crashPoint("effect written");
            // The reason goes back to the sender, recorded with the command in one transaction.
            const QString cid = textMember(raw, "cid");
            const auto seq = raw.is_object() ? raw.find("seq") : raw.end();
            if (!ran.refusal.isEmpty() && seq != raw.end() && seq->is_number_integer())
                m_outcomes.markRefused(cid, seq->get<qint64>(), ran.refusal);
            // A refused command is marked applied too: LiveClient::settle looks for the mark first
            // and only then for a reason, so without it the sender would go on waiting.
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
    PrintWait::start(&m_state, std::move(awaited), payPrintWaitMs,
                     [done = std::move(done)] { done(std::nullopt); });
}

CommandRunner::Ran CommandRunner::run(const OrderCommand& c, std::vector<QFuture<void>>& prints) {
    using Kind = OrderCommand::Kind;
    const Parsed<Actor> actor = m_state.senderOf(c);
    if (!actor.ok())
        return {actor.error, std::nullopt};
    const qint64 place = c.place.id();
    // The last ticket of a payment is built before the payment clears the order, and dropped
    // when the payment is refused.
    std::optional<QFuture<KotOutcome>> lastTicket;
    if (c.kind == Kind::Pay) {
        // Asked before printing, so a payment refused here starts no ticket.
        if (const Refusal refused = m_state.commandRefusal(c, *actor.value))
            return {*refused, std::nullopt};
        lastTicket = m_prints.printKot(place, actor.value->name, false);
    }
    const CommandResult result = m_state.apply(c, *actor.value);
    if (lastTicket)
        prints.push_back(lastTicket->then([](KotOutcome) {}));
    // Here result.refusal holds the store's failure, not an answer for the sender; as notStored it
    // makes apply() roll back instead of recording a refusal.
    if (result.notStored)
        return {QString(), result.refusal};
    if (result.refusal)
        return {*result.refusal, std::nullopt};
    // Only a payment's prints join the list; after a hold or a cancellation it stays empty and
    // PrintWait finishes at once.
    switch (c.kind) {
    case Kind::Cancel:
        m_prints.printCancelled(
            place, AppState::Cancellation{std::nullopt, result.cancelledKey, result.approver});
        break;
    case Kind::Hold:
        m_prints.printKot(place, actor.value->name);
        break;
    case Kind::Pay:
        if (result.bill)
            prints.push_back(
                m_prints.printBill(*result.bill, actor.value->name).then([](PrintResult) {}));
        break;
    default:
        break;
    }
    return {};
}
