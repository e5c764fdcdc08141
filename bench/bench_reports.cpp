// Every report table computed on demand, store fetch included, over a month (9,000 bills) and a
// year (109,500 bills), beside its floor: fetching the same bills and reading their lines JSON.
// The same through full rows (Db::billsBetween) for comparison.
#include "db/db.h"
#include "models/datetimetext.h"
#include "models/pricing.h"
#include "reports/period.h"
#include "reports/reportbill.h"
#include "reports/reporttable.h"
#include "reports/summary.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <random>

namespace {
constexpr int billsPerDay = 300;
const QDate firstDay(2024, 4, 1); // a financial year: 1 April 2024 to 31 March 2025
const QDate lastDay(2025, 3, 31);

struct Dish {
    const char* name;
    double price;
    int gst;
};
const Dish dishes[] = {
    {"Masala Dosa", 90, 5},
    {"Idli Vada", 70, 5},
    {"Filter Coffee", 30, 5},
    {"Paneer Butter Masala", 240, 5},
    {"Paneer Butter Masala (Half)", 140, 5},
    {"Dal Makhani", 200, 5},
    {"Butter Naan", 45, 5},
    {"Tandoori Roti", 25, 5},
    {"Chicken Biryani", 280, 5},
    {"Chicken Biryani (Half)", 160, 5},
    {"Mutton Rogan Josh", 360, 5},
    {"Veg Pulao", 180, 5},
    {"Gobi Manchurian", 190, 5},
    {"Chilli Chicken", 260, 5},
    {"Fish Fry", 320, 5},
    {"Jeera Rice", 150, 5},
    {"Sweet Lassi", 80, 5},
    {"Fresh Lime Soda", 70, 5},
    {"Gulab Jamun", 60, 5},
    {"Chocolate Brownie + Ice Cream", 180, 18},
    {"Cold Coffee", 120, 18},
    {"Mineral Water", 20, 0},
    {"Veg Burger + Cheese, Fries", 150, 5},
    {"Chicken Roll", 130, 5},
};
const char* const staff[] = {"Ravi", "Meena", "Arjun", "Kavya", "Imran", ""};
const char* const branches[] = {"Indiranagar", "Indiranagar", "Indiranagar", "Koramangala", ""};

// The same seed gives the same bills everywhere: only the engine's raw numbers are used.
class Dice {
public:
    int below(int n) { return static_cast<int>(m_engine() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937_64 m_engine{20250331};
};

struct Store {
    Store() : clock(localTimeOf(lastDay.addDays(1))) {
        db = Db::open(dir.path(), clock);
        db->connection().exec("PRAGMA synchronous = OFF"); // setting up only
        SQLite::Transaction t(db->connection());
        SQLite::Statement insert(
            db->connection(),
            "INSERT INTO bills(fy, seq, series, branch, table_id, mode, sub, tax, service, "
            "discount, round, total, lines, created_at, voided, staff, source, commission, uid) "
            "VALUES(?, ?, '', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Dice dice;
        qint64 seq = 0;
        for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
            // Bills through opening hours, 11:00 to 23:00, in time order.
            std::vector<int> seconds(billsPerDay);
            for (int& s : seconds)
                s = 11 * 3600 + dice.below(12 * 3600);
            std::sort(seconds.begin(), seconds.end());
            for (int s : seconds) {
                const int kind = dice.below(100);
                const char* mode = kind < 40   ? "Cash"
                                   : kind < 75 ? "UPI"
                                   : kind < 85 ? "Card"
                                   : kind < 93 ? "Online (Swiggy)"
                                               : "Online (Zomato)";
                const char* source = kind >= 93        ? "Zomato"
                                     : kind >= 85      ? "Swiggy"
                                     : dice.chance(20) ? "Takeaway"
                                                       : "Dine-in";
                std::vector<BillLine> lines;
                double sub = 0, tax = 0;
                for (int n = 1 + dice.below(6); n > 0; --n) {
                    const Dish& d = dishes[dice.below(std::size(dishes))];
                    const qint64 q = 1 + dice.below(3);
                    lines.push_back({QString::fromUtf8(d.name), q, d.price, d.gst});
                    sub += d.price * double(q);
                    tax += d.price * double(q) * d.gst / 100;
                }
                const double discount = dice.chance(10) ? sub / 10 : 0;
                tax = tax * (sub - discount) / sub;
                const double exact = sub - discount + tax;
                const qint64 total = std::llround(exact);
                const double commission = kind >= 85 ? double(total) * 0.2 : 0;
                const QDateTime at = day.startOfDay().addSecs(s);
                insert.reset();
                int i = 0;
                insert.bind(++i, financialYear(at).toStdString());
                insert.bind(++i, static_cast<int64_t>(++seq));
                insert.bind(++i, branches[dice.below(std::size(branches))]);
                insert.bind(++i, static_cast<int64_t>(1 + dice.below(20)));
                insert.bind(++i, mode);
                insert.bind(++i, sub);
                insert.bind(++i, tax);
                insert.bind(++i, discount);
                insert.bind(++i, double(total) - exact);
                insert.bind(++i, static_cast<int64_t>(total));
                insert.bind(++i, billLinesToJson(lines).toStdString());
                insert.bind(++i, dateTimeText(at).toStdString());
                insert.bind(++i, dice.chance(1) ? 1 : 0);
                insert.bind(++i, staff[dice.below(std::size(staff))]);
                insert.bind(++i, source);
                insert.bind(++i, commission);
                insert.bind(++i, Db::newUid().toStdString());
                insert.exec();
            }
        }
        t.commit();
        db->connection().exec("ANALYZE");
    }
    static TimePoint localTimeOf(const QDate& d) { return toTimePoint(d.startOfDay()); }

    QTemporaryDir dir;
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
        add(s + "floor (rows): billsBetween + billLinesFromJson", rowsFloor, which);
        for (ReportKind kind : {ReportKind::Payment, ReportKind::Items, ReportKind::Bills})
            add(s + "(rows) " + reportLabel(kind).toStdString(), tableFromRows, which, kind);
    }
    store(); // the data is built before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
