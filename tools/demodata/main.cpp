// Writes a realistic restaurant into a new data folder, for screenshots, benchmarks and trying
// the application:
//   kelvora_demo_data <data folder> [--days N] [--per-day N] [--seed S] [--until-now]
//                     [--bill-printer HOST[:PORT]] [--kot-printer HOST[:PORT]]
// Everything goes through the store's own operations, so the file is what the application itself
// would have written, outbox included.
#include "db/db.h"
#include "demodata.h"
#include "demorun.h"

#include <chrono>
#include <cstdio>
#include <QDir>
#include <QFileInfo>

namespace {
// Each day of a month or less; tenths of a longer run.
void printDay(int days, int& shownTenth, int index, const QDate& day, const DayTotals& d,
              const DayTotals& all) {
    const bool everyDay = days <= 31;
    // Integer division rounds down, so a tenth counts once it is complete: with 45 days, index 3
    // gives 40 / 45 = 0, index 4 gives 50 / 45 = 1, and the last, index 44, gives 450 / 45 = 10,
    // printed as 100%.
    const int tenth = (index + 1) * 10 / days;
    if (everyDay)
        std::printf("%s  %4d bills  %2d voided  Rs %lld\n",
                    qPrintable(day.toString(QStringLiteral("yyyy-MM-dd ddd"))), d.bills, d.voids,
                    static_cast<long long>(d.takings));
    else if (tenth > shownTenth)
        std::printf("%3d%%  up to %s  %d bills\n", tenth * 10,
                    qPrintable(day.toString(QStringLiteral("yyyy-MM-dd"))), all.bills);
    // The caller keeps this between calls. Without it a long run would print a line for every day
    // once the first tenth is reached, not just where the tenth rises.
    shownTenth = tenth;
    // Output to a pipe or file is buffered, so progress would otherwise show up late.
    std::fflush(stdout);
}

// Prints nothing for a printer that was not asked for. The pointer from qPrintable lasts until the
// end of the statement, so it is used inside the call and not stored.
void printPrinter(const char* label, const std::optional<DemoPrinter>& printer) {
    if (printer)
        std::printf("  %s printer: network, %s:%d\n", label, qPrintable(printer->host),
                    printer->port);
}
} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::variant<DemoOptions, QString> read = readDemoOptions(arguments);
    // The pointer is null when the options were read. Status 2 marks a bad command line, 1 a
    // failure while writing.
    if (const QString* error = std::get_if<QString>(&read)) {
        std::fprintf(stderr, "kelvora_demo_data: %s\n%s", qPrintable(*error), demoUsage);
        return 2;
    }
    const DemoOptions& o = std::get<DemoOptions>(read);

    const auto started = std::chrono::steady_clock::now();
    // Read once and used for both the writing and the messages after it, so they agree even when a
    // run that starts at 10:59 ends after 11:00.
    const QDateTime now = QDateTime::currentDateTime();
    int shownTenth = 0;
    DemoResult result;
    try {
        // The callback holds shownTenth by reference, so its value carries over from one day to
        // the next.
        result = writeDemo(
            o, now, [&](int index, const QDate& day, const DayTotals& d, const DayTotals& all) {
                printDay(o.days, shownTenth, index, day, d, all);
            });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora_demo_data: %s\n", e.what());
        return 1;
    }
    if (o.untilNow)
        std::printf("Today's bills are fitted in before %s.\n",
                    qPrintable(now.toString(QStringLiteral("HH:mm"))));
    else if (now.time() < QTime(11, 0))
        std::printf("It is before opening time (11:00), so today has no bills yet "
                    "(--until-now gives it some).\n");

    const QString path = QDir(o.folder).filePath(QLatin1String(Db::fileName));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Megabytes are decimal here: 2,500,000 bytes print as 2.5 MB.
    std::printf("\nWrote %s (%.1f MB) in %.1f s\n", qPrintable(QDir::toNativeSeparators(path)),
                static_cast<double>(QFileInfo(path).size()) / 1e6, seconds);
    std::printf("  %d days from %s, %d bills (%d voided), Rs %lld taken\n", o.days,
                qPrintable(result.firstDay.toString(Qt::ISODate)), result.all.bills,
                result.all.voids, static_cast<long long>(result.all.takings));
    // The casts matter because printf does not convert its arguments: %lld must receive a long
    // long.
    std::printf("  %lld menu items in %lld categories, %lld customers, %lld outbox records\n",
                static_cast<long long>(result.items), static_cast<long long>(result.categories),
                static_cast<long long>(result.customers), static_cast<long long>(result.outbox));
    std::printf("  %d open orders\n", result.openOrders);
    printPrinter("Bill", o.billPrinter);
    printPrinter("KOT", o.kotPrinter);
    std::printf("  Staff (PIN):\n");
    for (const DemoStaff& s : demoStaff())
        std::printf("    %-14s %-14s %s\n", s.name, qPrintable(roleLabel(s.role)), s.pin);
    return 0;
}
