// searchItems on a 5,000-item menu, beside a plain lower-case substring scan of the same names.
#include "state/appstate.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
// Two of these words and a running number make each name. For i = 47 the words are 47 % 20 = 7 and
// 47 / 20 = 2, which gives "Gobi Masala 47". Word pairs repeat after 400 items, so the number
// keeps the names distinct.
const char* const words[] = {"Paneer", "Chicken", "Masala", "Butter", "Tikka",    "Dal",    "Aloo",
                             "Gobi",   "Mutton",  "Fish",   "Naan",   "Roti",     "Lassi",  "Kulfi",
                             "Veg",    "Egg",     "Prawn",  "Kadhai", "Tandoori", "Biryani"};

struct Menu {
    Menu() : clock(SystemClock().now()) {
        db = Db::open(dir.path(), clock);
        db->connection().exec("PRAGMA synchronous = OFF"); // setting up only
        for (int i = 0; i < 5000; ++i) {
            MenuItem m;
            m.name = QStringLiteral("%1 %2 %3").arg(words[i % 20], words[(i / 20) % 20]).arg(i);
            m.price = 100 + i % 300;
            m.gst = 5;
            m.category = QStringLiteral("Category %1").arg(i % 12);
            m.inStock = i % 17 != 0;
            m.code = i + 1;
            db->insertItem(m);
        }
        // Loaded only after the inserts, so that the state's menu holds all 5,000 items.
        state = std::make_unique<AppState>(*db, clock);
        state->load();
    }
    // Members are destroyed in reverse order: the state goes before the store it refers to, and
    // the store before its folder is removed.
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<AppState> state;
};
Menu& menu() {
    static Menu m;
    return m;
}
// Both functions get these unchanged, and the scan lowers only the names, so a query must be lower
// case. "masala tik" needs the two words side by side, as in item 82, "Masala Tikka 82"; 13 names
// match it and none matches "zzz".
const char* const queries[] = {"pan", "12", "masala tik", "zzz"};
} // namespace

namespace {
void substringScanFloor(benchmark::State& st, const char* query) {
    const QString q = QString::fromLatin1(query);
    for (auto _ : st) {
        int hits = 0;
        for (const MenuItem& m : menu().state->menu())
            hits += m.name.toLower().contains(q) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}

void searchItems(benchmark::State& st, const char* query) {
    const QString q = QString::fromLatin1(query);
    std::size_t found = 0;
    for (auto _ : st) {
        found = menu().state->searchItems(q).size();
        benchmark::DoNotOptimize(found);
    }
    // The count from the last pass; the menu and the query stay the same throughout a run.
    st.counters["found"] = double(found);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const char* q : queries) {
        const std::string quoted = std::string(" \"") + q + "\"";
        benchmark::RegisterBenchmark(("search/floor: lower-case scan" + quoted).c_str(),
                                     substringScanFloor, q)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("search/searchItems" + quoted).c_str(), searchItems, q)
            ->Unit(benchmark::kMicrosecond);
    }
    menu(); // the menu is written and loaded before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
