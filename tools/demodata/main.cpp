// Writes a realistic restaurant into a new data folder, for screenshots, benchmarks and trying
// the application:
//   kelvora_demo_data <data folder> [--days N] [--per-day N] [--seed S]
// Everything goes through the store's own operations, so the file is what the application itself
// would have written, outbox included.
#include "db/db.h"
#include "demodata.h"
#include "generator.h"
#include "models/datetimetext.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const usage =
    "usage: kelvora_demo_data <data folder> [--days N] [--per-day N] [--seed S]\n";

struct Options {
    QString folder;
    int days = 30;
    int perDay = 120;
    std::uint64_t seed = 1;
};

template <typename T> bool parseNumber(const char* text, T lo, T hi, T& out) {
    const char* end = text + std::strlen(text);
    T value{};
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || stop == text || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

std::optional<Options> parseArgs(int argc, char** argv) {
    Options o;
    bool haveFolder = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool last = i + 1 >= argc;
        if (std::strcmp(arg, "--days") == 0) {
            if (last || !parseNumber(argv[++i], 1, 3660, o.days))
                return std::nullopt;
        } else if (std::strcmp(arg, "--per-day") == 0) {
            if (last || !parseNumber(argv[++i], 1, 5000, o.perDay))
                return std::nullopt;
        } else if (std::strcmp(arg, "--seed") == 0) {
            if (last || !parseNumber<std::uint64_t>(argv[++i], 0, UINT64_MAX, o.seed))
                return std::nullopt;
        } else if (arg[0] == '-' || haveFolder || arg[0] == '\0') {
            return std::nullopt;
        } else {
            o.folder = QString::fromLocal8Bit(arg);
            haveFolder = true;
        }
    }
    if (!haveFolder)
        return std::nullopt;
    return o;
}

qint64 count(Db& db, const char* sql) {
    return db.rows(sql)[0]["n"].toLongLong();
}

void removeFile(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}
} // namespace

int main(int argc, char* argv[]) {
    const std::optional<Options> options = parseArgs(argc, argv);
    if (!options) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QString path = QDir(options->folder).filePath(QLatin1String(Db::fileName));
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr,
                     "kelvora_demo_data: %s already exists; demo data only goes into a new data "
                     "folder\n",
                     qPrintable(QDir::toNativeSeparators(path)));
        return 1;
    }

    const auto started = std::chrono::steady_clock::now();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    const QDate firstDay = today.addDays(-(options->days - 1));
    ManualClock clock(toTimePoint(now));
    std::unique_ptr<Db> db;
    DayTotals all;
    int openOrders = 0;
    try {
        db = Db::open(options->folder, clock);
        // A generator, not a till: a crash only means running it again, and syncing every one of
        // tens of thousands of commits would take minutes.
        db->connection().exec("PRAGMA synchronous = OFF");
        DemoGenerator generator(*db, clock, options->seed);
        generator.setUp(firstDay);

        const bool everyDay = options->days <= 31;
        int shownTenth = 0;
        for (int i = 0; i < options->days; ++i) {
            const QDate day = firstDay.addDays(i);
            const TimePoint end = day == today ? toTimePoint(now) : TimePoint::max();
            const DayTotals d = generator.runDay(day, options->perDay, end);
            all.bills += d.bills;
            all.voids += d.voids;
            all.takings += d.takings;
            const int tenth = (i + 1) * 10 / options->days;
            if (everyDay)
                std::printf("%s  %4d bills  %2d voided  Rs %lld\n",
                            qPrintable(day.toString(QStringLiteral("yyyy-MM-dd ddd"))), d.bills,
                            d.voids, static_cast<long long>(d.takings));
            else if (tenth > shownTenth)
                std::printf("%3d%%  up to %s  %d bills\n", tenth * 10,
                            qPrintable(day.toString(QStringLiteral("yyyy-MM-dd"))), all.bills);
            shownTenth = tenth;
            std::fflush(stdout);
        }
        openOrders = generator.openOrders(toTimePoint(now));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora_demo_data: %s\n", e.what());
        // Half a restaurant is no use, and leaving it would make the next run refuse the folder.
        db.reset();
        removeFile(path);
        return 1;
    }
    if (now.time() < QTime(11, 0))
        std::printf("It is before opening time (11:00), so today has no bills yet.\n");

    const qint64 items = count(*db, "SELECT COUNT(*) n FROM menu_items WHERE deleted = 0");
    const qint64 categories = count(*db, "SELECT COUNT(*) n FROM categories WHERE deleted = 0");
    const qint64 customers = count(*db, "SELECT COUNT(*) n FROM customers");
    const qint64 outbox = count(*db, "SELECT COUNT(*) n FROM outbox");
    db.reset(); // closing folds the write-ahead log into the file, so its size is final
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("\nWrote %s (%.1f MB) in %.1f s\n", qPrintable(QDir::toNativeSeparators(path)),
                static_cast<double>(QFileInfo(path).size()) / 1e6, seconds);
    std::printf("  %d days from %s, %d bills (%d voided), Rs %lld taken\n", options->days,
                qPrintable(firstDay.toString(Qt::ISODate)), all.bills, all.voids,
                static_cast<long long>(all.takings));
    std::printf("  %lld menu items in %lld categories, %lld customers, %lld outbox records\n",
                static_cast<long long>(items), static_cast<long long>(categories),
                static_cast<long long>(customers), static_cast<long long>(outbox));
    std::printf("  %d open orders\n", openOrders);
    std::printf("  Staff (PIN):\n");
    for (const DemoStaff& s : demoStaff())
        std::printf("    %-14s %-14s %s\n", s.name, qPrintable(roleLabel(s.role)), s.pin);
    return 0;
}
