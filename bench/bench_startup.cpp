// Opening the store and loading the application state on a file with a year of bills, beside a
// bare open of the same file.
#include "benchstore.h"
#include "db/db.h"
#include "models/datetimetext.h"
#include "state/appstate.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>

namespace {
struct Fixture {
    // The evening of the file's last day, with that day's bills and open orders.
    Fixture()
        : dir(benchstore::root() + QStringLiteral("/startup-XXXXXX")),
          clock(toTimePoint(benchstore::lastDay().startOfDay()) + std::chrono::hours(23)) {
        benchstore::copyTo(benchstore::yearOfBills, dir.path());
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
BENCHMARK(BM_BareOpen)->Name("open/floor: bare open")->Unit(benchmark::kMicrosecond);

static void BM_OpenAndLoad(benchmark::State& st) {
    for (auto _ : st) {
        auto db = Db::open(fixture().dir.path(), fixture().clock);
        AppState state(*db, fixture().clock);
        state.load();
        benchmark::DoNotOptimize(state.runningPlaces().size());
    }
}
BENCHMARK(BM_OpenAndLoad)->Name("open/open and load")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture(); // the store is copied before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
