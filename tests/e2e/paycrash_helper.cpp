// Takes orders and pays them in a loop on a data folder until it is killed. Order n holds n cups
// of tea: one taken at table 2, the rest at table 1, then table 2 is merged into table 1 (moved,
// for the first order) and paid with the regular customer of order n. After a restart it first
// finishes the order left open, then goes on with the next.
#include "state/appstate.h"

#include <cstdio>
#include <QCoreApplication>

namespace {
constexpr qint64 tea = 1000;

Customer customerOfOrder(qint64 n) {
    return {QStringLiteral("Guest %1").arg(n),
            QStringLiteral("98%1").arg(n, 8, 10, QLatin1Char('0')), true};
}

// Tops the open cups up to n, gathers them at table 1 and pays.
void finishOrder(AppState& state, qint64 n) {
    const qint64 open = state.cartOf(1).value(tea) + state.cartOf(2).value(tea);
    if (open < n)
        state.change(1, tea, n - open);
    if (!state.cartOf(2).empty())
        state.moveOrder(2, 1);
    state.customerOf(1) = customerOfOrder(n);
    state.pay(1, QStringLiteral("Cash"));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    SystemClock clock;
    auto db = Db::open(QString::fromLocal8Bit(argv[1]), clock);
    AppState state(*db, clock);
    state.load();
    if (state.staff().empty())
        state.addStaff(QStringLiteral("Ravi"), Role::Admin, QStringLiteral("1111"));
    state.login(QStringLiteral("1111"));
    qint64 next = db->rows("SELECT COUNT(*) AS n FROM bills")[0]["n"].toLongLong() + 1;
    if (!state.cartOf(1).empty() || !state.cartOf(2).empty())
        finishOrder(state, next++);
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 n = next;; ++n) {
        state.change(2, tea, 1);
        if (n > 1)
            state.change(1, tea, n - 1);
        finishOrder(state, n);
    }
}
