// Opening the store and loading the application state, beside a bare open of the same file.
#include "db/db.h"
#include "state/appstate.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>

namespace {
struct Fixture {
    Fixture() : clock(SystemClock().now()) {
        auto db = Db::open(dir.path(), clock);
        for (int i = 1; i <= 40; ++i)
            db->exec("INSERT INTO carts(table_id, json) VALUES(?, '{\"1000\":2,\"3000\":1}')", {i});
    }
    QTemporaryDir dir;
    ManualClock clock;
};
Fixture& fixture() {
    static Fixture f;
    return f;
}
} // namespace

static void BM_BareOpen(benchmark::State& st) {
    const std::string path = (fixture().dir.path() + "/" + Db::fileName).toStdString();
    for (auto _ : st) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        benchmark::DoNotOptimize(db.execAndGet("PRAGMA user_version").getInt());
    }
}
BENCHMARK(BM_BareOpen);

static void BM_OpenAndLoad(benchmark::State& st) {
    for (auto _ : st) {
        auto db = Db::open(fixture().dir.path(), fixture().clock);
        AppState state(*db, fixture().clock);
        state.load();
        benchmark::DoNotOptimize(state.carts().size());
    }
}
BENCHMARK(BM_OpenAndLoad);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
