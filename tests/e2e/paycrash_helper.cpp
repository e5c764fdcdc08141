// Pays orders in a loop on a data folder until it is killed. Order i holds i cups of tea at
// table 1, so every bill names the order it came from. After a restart it first pays an order
// left open, then goes on with the next number.
#include "state/appstate.h"

#include <cstdio>
#include <QCoreApplication>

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
    constexpr qint64 tea = 1000;
    qint64 next = 1;
    for (const Row& r : db->rows("SELECT lines FROM bills"))
        next = std::max(next, billLinesFromJson(r["lines"].toString()).front().qty + 1);
    if (!state.cartOf(1).empty()) {
        next = state.cartOf(1).value(tea) + 1;
        state.pay(1, QStringLiteral("Cash"));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 i = next;; ++i) {
        state.change(1, tea, i);
        state.pay(1, QStringLiteral("Cash"));
    }
}
