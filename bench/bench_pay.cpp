// The counter's payment of a three-line order (its rules, then the bill) on a store with
// 500,000 bills: the bill number, the bill and outbox inserts, the cart delete, the kitchen's
// last ticket and the bill's print queued with it, and today's takings, in the store's durable
// settings (write-ahead log synced on every commit). Beside it, its floor: one bare transaction
// inserting the same bill row on the same file and connection.
#include "benchstore.h"
#include "models/datetimetext.h"
#include "models/pricing.h"
#include "state/appstate.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <SQLiteCpp/Transaction.h>

namespace {
constexpr int storeBills = 500'000;
// Each pay and each floor insert is one synced commit, a few milliseconds on a disk; a fixed
// count keeps today's bills near a busy day's and the run short.
constexpr int iterations = 40;

struct Till {
    Till()
        : dir(benchstore::root() + QStringLiteral("/pay-XXXXXX")),
          // Half an hour after the last bill of a busy day: today has 300 bills.
          clock(toTimePoint(benchstore::lastDay().startOfDay()) + std::chrono::hours(23) +
                std::chrono::minutes(30)) {
        // The cached file is copied beside it, on the same disk, so that syncs cost what they
        // cost there.
        benchstore::copyTo(storeBills, dir.path());
        db = Db::open(dir.path(), clock);
        state = std::make_unique<AppState>(*db, clock);
        state->load();
        // Printers set up, so that the payment queues its slips as a counter's does; nothing
        // prints them here.
        state->setSetting(QStringLiteral("kot_host"), QStringLiteral("127.0.0.1"));
        state->setSetting(QStringLiteral("bill_host"), QStringLiteral("127.0.0.1"));
        state->addStaff(QStringLiteral("Ravi Kumar"), Role::Cashier, QStringLiteral("8642"));
        state->login(QStringLiteral("8642"));
        for (qint64 t = 1; t <= state->tableCount(); ++t)
            if (state->cartOf(t).empty()) {
                place = t;
                break;
            }
        const std::vector<MenuItem>& menu = state->menu();
        for (std::size_t i : {std::size_t(3), menu.size() / 2, menu.size() - 5})
            keys.push_back(cartKey(menu.at(i).id, 0, false));
    }

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<AppState> state;
    qint64 place = 0;
    std::vector<qint64> keys;
};

Till& till() {
    static Till t;
    return t;
}
} // namespace

static void BM_PayFloor(benchmark::State& st) {
    Till& t = till();
    SQLite::Database& c = t.db->connection();
    // The row of a three-line bill as saveBill writes it, under a series of its own so that its
    // numbers never meet the till's; dated a year back, outside today's takings.
    const std::string lines =
        R"([{"n":"Paneer Tikka","q":2,"p":280.0,"g":5},{"n":"Butter Naan","q":1,"p":60.0,"g":5},)"
        R"({"n":"Dal Makhani","q":1,"p":260.0,"g":5}])";
    SQLite::Statement insert(
        c, "INSERT INTO bills(fy, seq, series, branch, table_id, mode, sub, tax, service, "
           "discount, round, total, lines, cust_name, cust_phone, created_at, staff, source, "
           "commission, platform_id, uid, updated_at) "
           "VALUES('23-24', ?, 'FLOOR', '', 5, 'Cash', 880, 44, 0, 0, 0, 924, ?, '', '', "
           "'2024-03-31T20:15:00.000', 'Ravi Kumar', 'Dine-in', 0, '', ?, ?)");
    static qint64 seq = 0;
    for (auto _ : st) {
        SQLite::Transaction tx(c);
        insert.reset();
        insert.bind(1, static_cast<int64_t>(++seq));
        insert.bind(2, lines);
        insert.bind(3, Db::newUid().toStdString());
        insert.bind(4, static_cast<int64_t>(t.db->_now()));
        insert.exec();
        tx.commit();
    }
}
BENCHMARK(BM_PayFloor)->Name("pay/floor: one insert transaction")->Iterations(iterations);

static void BM_Pay(benchmark::State& st) {
    Till& t = till();
    for (auto _ : st) {
        st.PauseTiming();
        t.clock.advance(std::chrono::seconds(1));
        t.state->change(t.place, t.keys[0], 2);
        t.state->change(t.place, t.keys[1], 1);
        t.state->change(t.place, t.keys[2], 1);
        st.ResumeTiming();
        const Payment paid = t.state->takePayment(t.place, PayMode::Cash);
        if (!paid.bill)
            st.SkipWithError(qPrintable(paid.refusal.value_or(QStringLiteral("not paid"))));
        benchmark::DoNotOptimize(paid.bill);
    }
    st.counters["bills"] = t.state->db().rows("SELECT COUNT(*) n FROM bills")[0]["n"].toDouble();
}
BENCHMARK(BM_Pay)->Name("pay/pay of a three-line order")->Iterations(iterations);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    till(); // the store is copied and loaded before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
