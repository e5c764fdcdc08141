#include "hub/commandrunner.h"

#include "printing/printjobs.h"
#include "state/livecommand.h"

#include <memory>
#include <QDebug>
#include <QTimer>

int CommandRunner::payPrintWaitMs = 20'000;
std::function<void(const char*)> CommandRunner::crashPoint;

namespace {
bool takesPayment(const QString& role) {
    return role == QLatin1String("admin") || role == QLatin1String("manager") ||
           role == QLatin1String("cashier");
}

bool isPayMode(const QString& mode) {
    static const QStringList modes{QStringLiteral("Cash"), QStringLiteral("UPI"),
                                   QStringLiteral("Card"), QStringLiteral("Online (Swiggy)"),
                                   QStringLiteral("Online (Zomato)")};
    return modes.contains(mode);
}

// Runs `done` once: when every print has answered, or when the wait is over.
class PrintWait {
public:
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
        if (auto done = std::exchange(state->done, nullptr))
            done();
    }
};
} // namespace

void CommandRunner::apply(const Json& raw, std::function<void()> done) {
    const Parsed<LiveCommand> parsed = LiveCommand::fromJson(raw);
    const LiveCommand* command = parsed.value ? &*parsed.value : nullptr;
    if (!command)
        qWarning() << "Ignored a command of a client:" << parsed.error;
    m_state._loadLiveApplied();
    if (command && !command->cid.isEmpty() && command->seq &&
        m_state.liveApplied().covers(command->cid, *command->seq))
        return done(); // applied before: the relay offered it again

    std::vector<QFuture<void>> awaited;
    try {
        WriteBatch batch = m_state.db().batch();
        try {
            if (command)
                awaited = run(*command);
        } catch (const std::exception& e) {
            qWarning() << "A command of" << command->by << "failed:" << e.what();
        }
        if (crashPoint)
            crashPoint("effect written");
        m_state._markLiveApplied(raw);
        if (crashPoint)
            crashPoint("record written");
        batch.commit();
        if (crashPoint)
            crashPoint("committed");
    } catch (const std::exception& e) {
        qWarning() << "Could not store an applied command:" << e.what();
    }
    PrintWait::start(&m_state, std::move(awaited), payPrintWaitMs, std::move(done));
}

std::vector<QFuture<void>> CommandRunner::run(const LiveCommand& c) {
    using Kind = LiveCommand::Kind;
    switch (c.kind) {
    case Kind::Add:
        m_state._applyRemoteAdd(c.table, c.key, c.delta);
        return {};
    case Kind::Cancel:
        m_prints.printCancelled(c.table,
                                m_state._cancelFromClient(c.table, c.key, c.pinHash, c.by, c.role));
        return {};
    case Kind::Customer:
        m_state._setRemoteCustomer(c.table, c.customer.value_or(Customer()));
        return {};
    case Kind::Cart:
        m_state.applyRemoteCart(c.table, c.lines, c.customer);
        return {};
    case Kind::State:
        m_state.setOrderState(c.table, c.state);
        return {};
    case Kind::Hold:
        m_prints.printKot(c.table, c.by);
        return {};
    case Kind::Pay:
        if (m_state.cartOf(c.table).empty() || !isPayMode(c.mode) || !takesPayment(c.role))
            return {};
        std::vector<QFuture<void>> prints;
        // The last ticket is built before the payment clears the order.
        prints.push_back(m_prints.printKot(c.table, c.by, false).then([](KotOutcome) {}));
        const BillRecord bill = m_state.pay(c.table, c.mode, c.by);
        prints.push_back(m_prints.printBill(bill, c.by).then([](PrintResult) {}));
        return prints;
    }
    return {};
}
