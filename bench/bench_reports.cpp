// Every report table computed on demand, store fetch included, over a month (9,000 bills) and a
// year (109,500 bills), beside its floor: fetching the same bills and reading their lines JSON.
// The same through full rows (Db::billsBetween) for comparison, under "(rows)".
#include "benchstore.h"
#include "db/db.h"
#include "models/datetimetext.h"
#include "models/pricing.h"
#include "reports/period.h"
#include "reports/reportbill.h"
#include "reports/reporttable.h"
#include "reports/summary.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>

namespace {
const QDate firstDay(2024, 4, 1); // a financial year: 1 April 2024 to 31 March 2025
const QDate lastDay = benchstore::lastDay();

// The cached store is only read here, so it is opened where it lies.
struct Store {
    Store() : clock(toTimePoint(lastDay.addDays(1).startOfDay())) {
        db = Db::open(benchstore::cachedFolder(benchstore::yearOfBills), clock);
    }
    ManualClock clock;
    std::unique_ptr<Db> db;
};

Store& store() {
    static Store s;
    return s;
}

// June 2024 (30 days, 9,000 bills) and the whole financial year (109,500 bills).
Period span(int which) {
    if (which == 0)
        return {QStringLiteral("June 2024"), QDate(2024, 6, 1).startOfDay(),
                QDate(2024, 7, 1).startOfDay()};
    return {QStringLiteral("FY 24-25"), firstDay.startOfDay(), lastDay.addDays(1).startOfDay()};
}
const char* const spanNames[] = {"month", "year"};

// What any table needs at least: the period's bills from the store and their lines read.
void leanFloor(benchmark::State& st, int which) {
    const Period p = span(which);
    std::size_t bills = 0;
    for (auto _ : st) {
        const std::vector<ReportBill> all = store().db->reportBillsBetween(p.from, p.to);
        std::size_t lines = 0;
        for (const ReportBill& b : all)
            forEachLine(b, [&](const std::string&, qint64, double, int) { ++lines; });
        bills = all.size();
        benchmark::DoNotOptimize(lines);
    }
    st.counters["bills"] = double(bills);
}

// The same with full rows and the bill record's own reading of the lines.
void rowsFloor(benchmark::State& st, int which) {
    const Period p = span(which);
    for (auto _ : st) {
        const std::vector<Row> rows = store().db->billsBetween(p.from, p.to);
        std::size_t lines = 0;
        for (const Row& r : rows)
            lines += billLinesFromJson(r.value(QStringLiteral("lines")).toString()).size();
        benchmark::DoNotOptimize(lines);
    }
}

void table(benchmark::State& st, int which, ReportKind kind) {
    const Period p = span(which);
    std::size_t size = 0;
    for (auto _ : st) {
        const ReportTable t = tableFor(kind, store().db->reportBillsBetween(p.from, p.to));
        size = t.rows.size();
        benchmark::DoNotOptimize(size);
    }
    st.counters["rows"] = double(size);
}

void tableFromRows(benchmark::State& st, int which, ReportKind kind) {
    const Period p = span(which);
    for (auto _ : st)
        benchmark::DoNotOptimize(
            tableFor(kind, store().db->billsBetween(p.from, p.to)).rows.size());
}

void summary(benchmark::State& st, int which) {
    const Period p = span(which);
    for (auto _ : st)
        benchmark::DoNotOptimize(summarize(store().db->reportBillsBetween(p.from, p.to)).sales);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int which : {0, 1}) {
        const std::string s = std::string(spanNames[which]) + "/";
        auto add = [](const std::string& name, auto fn, auto... args) {
            benchmark::RegisterBenchmark(name.c_str(), fn, args...)->Unit(benchmark::kMillisecond);
        };
        add(s + "floor: store fetch + lines read", leanFloor, which);
        add(s + "summary", summary, which);
        for (ReportKind kind : reportKinds)
            add(s + reportLabel(kind).toStdString(), table, which, kind);
        const std::string r = std::string(spanNames[which]) + " (rows)/";
        add(r + "floor: billsBetween + billLinesFromJson", rowsFloor, which);
        for (ReportKind kind : {ReportKind::Payment, ReportKind::Items, ReportKind::Bills})
            add(r + reportLabel(kind).toStdString(), tableFromRows, which, kind);
    }
    store(); // the data is built before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
