/*
 * Produces database files filled with generated bills up to a fixed last day, and hands them to
 * benchmarks as a shared cached folder or as a private copy. A request for a copy first goes
 * through the cache, which writes the store only if its database file is absent. Writing sets up
 * the restaurant with the demo generator, inserts the bills day by day through BillWriter, then
 * adds open orders. The random choices start from one fixed seed, and their order matters: an
 * added or removed draw changes the bills that follow.
 */
#include "benchstore.h"

#include "db/db.h"
#include "demodata.h"
#include "generator.h"
#include "models/datetimetext.h"
#include "models/places.h"
#include "models/pricing.h"

#include <chrono>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>
#include <SQLiteCpp/Transaction.h>

#ifndef KELVORA_BENCH_DATA_DIR
#define KELVORA_BENCH_DATA_DIR "bench-data"
#endif

namespace benchstore {
namespace {
// Raised whenever the generated content changes, so that old cached files are not reused.
constexpr int contentVersion = 1;
// Starts the bill choices, the demo generator and the uids alike. Changing it changes the content,
// so contentVersion has to go up with it.
constexpr std::uint64_t seed = 20250331;

// The name is the cache key: another bill count, schema version or content version leads to
// another folder, and the store is written anew.
QString folderName(int bills) {
    return QStringLiteral("bills-%1-schema%2-v%3")
        .arg(bills)
        .arg(Db::schemaVersion)
        .arg(contentVersion);
}

// The bills go in directly, in one transaction with one prepared statement: the store's own
// saveBill commits (and numbers) one bill at a time, which for half a million bills takes
// minutes. The rows are what saveBill writes; the outbox is left empty, as on a till whose cloud
// copy is up to date.
class BillWriter {
public:
    // Menu and settings are read once, here, so the store must already be set up. The database and
    // the random source are held by reference and must outlive the writer.
    BillWriter(Db& db, DemoRandom& rand)
        : m_db(db), m_rand(rand), m_menu(db.menuItems()), m_settings(db.loadSettings()),
          m_insert(db.connection(),
                   "INSERT INTO bills(fy, seq, series, branch, table_id, mode, sub, tax, service, "
                   "discount, round, total, lines, cust_name, cust_phone, created_at, voided, "
                   "void_reason, void_by, staff, source, commission, platform_id, uid, "
                   "updated_at) VALUES(?, ?, '', '', ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?)") {
        // If several staff share a role, the last one listed is used.
        for (const DemoStaff& s : demoStaff()) {
            if (s.role == Role::Cashier)
                m_cashier = s.name;
            if (s.role == Role::Manager)
                m_manager = s.name;
        }
        const auto& first = demoFirstNames();
        const auto& last = demoLastNames();
        // A fixed pool of 200 customers, drawn up front, lets the same name and phone come back on
        // many bills.
        for (int i = 0; i < 200; ++i) {
            Regular r;
            r.name.append(m_rand.pick(first)).append(" ").append(m_rand.pick(last));
            r.phone.append(1, m_rand.pick<char>({'9', '8', '7'})).append(m_rand.digits(9));
            m_regulars.push_back(std::move(r));
        }
    }

    // Days must come in ascending order: the bill number restarts at 1 whenever the financial year
    // differs from that of the previous call, so returning to an earlier year would repeat
    // numbers. Token counters restart every day.
    void day(const QDate& day, int count) {
        const std::string fy = financialYear(day).toStdString();
        if (fy != m_fy) {
            m_fy = fy;
            m_seq = 0;
        }
        m_tokens.clear();
        const std::string date = day.toString(Qt::ISODate).toStdString();
        const qint64 midnightMs = day.startOfDay().toMSecsSinceEpoch();
        // Opening hours, 11:00 to 23:00, in time order.
        std::vector<int> times(static_cast<std::size_t>(count));
        for (int& ms : times)
            ms = 11 * 3'600'000 + m_rand.below(12 * 3'600'000);
        // Bills are numbered as they are inserted, so sorting makes numbers and times rise
        // together.
        std::sort(times.begin(), times.end());
        for (int ms : times) {
            char at[32];
            // Splits milliseconds since midnight into clock fields: 45,296,789 becomes
            // 12:34:56.789.
            std::snprintf(at, sizeof at, "%sT%02d:%02d:%02d.%03d", date.c_str(), ms / 3'600'000,
                          ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
            bill(at, midnightMs + ms);
        }
    }

private:
    // The number drawn here decides the rest of the bill, since bill derives source, platform and
    // GST from it. The weights add up to 100, so 55 in 100 bills are for numbers drawn from 1 to
    // 12 and the others take a token.
    qint64 place() {
        switch (m_rand.weighted({55, 15, 7, 13, 10})) {
        case 0:
            return m_rand.between(1, 12);
        case 1:
            return token(1000);
        case 2:
            return token(2000);
        case 3:
            return token(3000);
        default:
            return token(4000);
        }
    }
    // A base not yet used that day starts from zero, so the first token of base 1000 is 1001. The
    // ranges stay apart as long as a day draws fewer than a thousand from one base.
    qint64 token(qint64 base) { return base + ++m_tokens[base]; }

    Cart cart(bool dineIn) {
        const int lines = 1 + m_rand.weighted(dineIn ? std::vector<double>{10, 20, 25, 20, 15, 10}
                                                     : std::vector<double>{30, 35, 20, 10, 5});
        Cart cart;
        // Tests the cart's size instead of counting draws, because drawing a key already in the
        // cart adds no line. The menu must offer enough different keys, or the loop would not end.
        while (static_cast<int>(cart.size()) < lines) {
            const MenuItem& item =
                m_menu[static_cast<std::size_t>(m_rand.below(static_cast<int>(m_menu.size())))];
            // The chance is drawn only for items that have a half price, so a menu change also
            // shifts later random choices.
            const bool half = item.halfPrice && m_rand.chance(0.3);
            const qint64 mask = !item.addons.empty() && m_rand.chance(0.25)
                                    ? addonMask({m_rand.below(int(item.addons.size()))})
                                    : 0;
            cart.set(cartKey(item.id, mask, half), 1 + m_rand.weighted({72, 21, 7}));
        }
        return cart;
    }

    void bill(const char* createdAt, qint64 atMs) {
        const qint64 place = this->place();
        const QString source = sourceOf(place);
        const std::optional<QString> platform = platformOf(place);
        const bool gst = chargesGst(place, m_settings);
        const Cart items = cart(source == QLatin1String("Dine-in"));
        std::optional<Discount> discount;
        if (m_rand.chance(0.05))
            discount = m_rand.chance(0.5) ? Discount{true, 10} : Discount{false, 50};
        const Totals t = calcTotals(items, m_menu, false, gst, discount);
        std::vector<BillLine> lines;
        for (const auto& [key, qty] : items) {
            // The result is used unchecked: cart() takes its ids from this same menu, so a match
            // exists.
            const MenuItem& item = *std::find_if(m_menu.begin(), m_menu.end(), [&](const auto& m) {
                return m.id == cartKeyItemId(key);
            });
            lines.push_back({lineName(item, key), qty, unitPrice(item, key), gst ? item.gst : 0});
        }

        std::string mode, ref;
        double commission = 0;
        if (platform) {
            mode = "Online (" + platform->toStdString() + ")";
            ref = (*platform == QLatin1String("Swiggy") ? "SWG-" : "ZOM-") + m_rand.digits(10);
            // The setting is a percentage: a total of 500 at 20 gives a commission of 100.
            commission = double(t.total) *
                         m_settings.value(QStringLiteral("commission_") + *platform).toDouble() /
                         100;
        } else {
            static const char* const modes[] = {"Cash", "UPI", "Card"};
            mode = modes[m_rand.weighted(source == QLatin1String("Delivery")
                                             ? std::vector<double>{50, 50, 0}
                                             : std::vector<double>{40, 45, 15})];
        }
        const Regular* customer = nullptr;
        // Platform bills carry no customer, delivery bills always do, and the rest do in about 12
        // of 100 cases.
        if (!platform && (source == QLatin1String("Delivery") || m_rand.chance(0.12)))
            customer = &m_regulars[static_cast<std::size_t>(m_rand.below(int(m_regulars.size())))];
        const bool voided = m_rand.chance(0.01);

        char uid[17];
        // Sixteen hex digits, padded with zeros, and the terminator fill the 17 bytes. The uids
        // have their own engine, so drawing one does not disturb the other choices.
        std::snprintf(uid, sizeof uid, "%016llx", static_cast<unsigned long long>(m_uids()));
        SQLite::Statement& s = m_insert;
        s.reset();
        int i = 0;
        // The binds follow the order of the placeholders in the INSERT; series, branch and service
        // are literals there and get none. A new column needs its bind at the same position.
        s.bind(++i, m_fy);
        s.bind(++i, static_cast<int64_t>(++m_seq));
        s.bind(++i, static_cast<int64_t>(place));
        s.bind(++i, mode);
        s.bind(++i, t.sub);
        s.bind(++i, t.tax);
        s.bind(++i, t.discount);
        s.bind(++i, t.round);
        s.bind(++i, static_cast<int64_t>(t.total));
        s.bind(++i, billLinesToJson(lines).toStdString());
        s.bind(++i, customer ? customer->name : std::string());
        s.bind(++i, customer ? customer->phone : std::string());
        s.bind(++i, createdAt);
        s.bind(++i, voided ? 1 : 0);
        if (voided) {
            s.bind(++i, "Customer cancelled");
            s.bind(++i, m_manager);
        } else {
            // Binds NULL explicitly, since reset keeps earlier values and the reason and name of a
            // previous voided bill would otherwise carry over.
            s.bind(++i);
            s.bind(++i);
        }
        s.bind(++i, m_rand.chance(0.75) ? m_cashier : m_manager);
        s.bind(++i, source.toStdString());
        s.bind(++i, commission);
        s.bind(++i, ref);
        s.bind(++i, uid);
        // A voided bill counts as last changed ten minutes after it was made.
        s.bind(++i, static_cast<int64_t>(atMs + (voided ? 600'000 : 0)));
        s.exec();
    }

    struct Regular {
        std::string name;
        std::string phone;
    };

    Db& m_db;
    DemoRandom& m_rand;
    std::mt19937_64 m_uids{seed};
    std::vector<MenuItem> m_menu;
    Settings m_settings;
    SQLite::Statement m_insert;
    std::string m_cashier, m_manager;
    std::vector<Regular> m_regulars;
    std::string m_fy;
    qint64 m_seq = 0;
    std::map<qint64, qint64> m_tokens;
};

// The -wal and -shm files go too, as SQLite could otherwise pair them with a new database of the
// same name. The folder itself disappears only if nothing else is in it.
void removeStore(const QString& folder) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(QDir(folder).filePath(QLatin1String(Db::fileName) + QLatin1String(suffix)));
    QDir().rmdir(folder);
}

void write(const QString& folder, int bills) {
    // Rounds up to whole days. At 100 bills a day, 250 bills would take three days, of 50, 100 and
    // 100.
    const int days = (bills + billsPerDay - 1) / billsPerDay;
    const QDate first = lastDay().addDays(-(days - 1));
    ManualClock clock(toTimePoint(first.startOfDay()));
    auto db = Db::open(folder, clock);
    // Setting up only: a crash means writing the file again.
    db->connection().exec("PRAGMA synchronous = OFF");
    // A negative size is in KiB, so this allows 256 MiB of page cache.
    db->connection().exec("PRAGMA cache_size = -262144");
    DemoRandom rand(seed);
    DemoGenerator demo(*db, clock, seed);
    // Must come before BillWriter is constructed, which reads the menu and settings from the
    // store.
    demo.setUp(first);
    {
        SQLite::Transaction t(db->connection());
        BillWriter writer(*db, rand);
        int left = bills;
        for (QDate day = first; left > 0; day = day.addDays(1)) {
            // The first day takes the remainder, so that the last days are whole.
            const int count = day == first ? left - (days - 1) * billsPerDay : billsPerDay;
            writer.day(day, count);
            left -= count;
        }
        // Without this commit the transaction rolls back when the block ends, and no bill is kept.
        t.commit();
    }
    // A few orders open at the end of the last day, as the counter left them.
    demo.openOrders(toTimePoint(lastDay().startOfDay()) + std::chrono::hours(23) +
                    std::chrono::minutes(30));
}
} // namespace

// The environment variable wins over the folder set at build time. A relative path is resolved
// against the working directory.
QString root() {
    const QByteArray fromEnv = qgetenv("KELVORA_BENCH_DATA");
    const QString path = QDir(fromEnv.isEmpty() ? QStringLiteral(KELVORA_BENCH_DATA_DIR)
                                                : QString::fromLocal8Bit(fromEnv))
                             .absolutePath();
    QDir().mkpath(path);
    return path;
}

QDate lastDay() {
    return QDate(2025, 3, 31);
}

// The presence of the database file alone marks a finished store. Callers share this folder, so a
// benchmark that writes should use copyTo.
QString cachedFolder(int bills) {
    const QString folder = QDir(root()).filePath(folderName(bills));
    if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(Db::fileName))))
        return QDir(folder).absolutePath();

    // Written beside and renamed when complete, so that an interrupted run leaves no half file.
    const QString partial = folder + QStringLiteral(".partial");
    // Clears what an interrupted run left, so that writing starts from an empty store.
    removeStore(partial);
    std::fprintf(stderr, "Writing a store with %d bills for the benchmarks (kept for reruns)...\n",
                 bills);
    const auto started = std::chrono::steady_clock::now();
    write(partial, bills);
    // By now write has returned and closed its database, so no open connection is moved along.
    if (!QDir().rename(partial, folder))
        throw std::runtime_error("cannot move the benchmark store into " + folder.toStdString());
    std::fprintf(stderr, "  written in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return QDir(folder).absolutePath();
}

void copyTo(int bills, const QString& folder) {
    const QString from = QDir(cachedFolder(bills)).filePath(QLatin1String(Db::fileName));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    // QFile::copy does not overwrite, so an old database has to go first. That can remove the
    // folder as well, hence the second mkpath.
    removeStore(folder);
    QDir().mkpath(folder);
    if (!QFile::copy(from, QDir(folder).filePath(QLatin1String(Db::fileName))))
        throw std::runtime_error("cannot copy the benchmark store to " + folder.toStdString());
}

} // namespace benchstore
