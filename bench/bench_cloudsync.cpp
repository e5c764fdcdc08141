// A restaurant with a financial year of bills (109,500) links to the cloud for the first time and
// uploads everything; a new device then restores it from the server into an empty folder. Both
// run against the real server process on 127.0.0.1 over real HTTP, as the application does.
// Reports both wall times and, during the restore, the longest time the event thread went without
// returning to its wait: reading an answer, applying a slice of a pulled page, or anything else.
//   bench_cloudsync [--json FILE]
#include "benchserver.h"
#include "benchstore.h"
#include "cloud/networkclient.h"
#include "cloud/syncservice.h"
#include "models/datetimetext.h"
#include "state/appstate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// The gaps between the ticks of a 1 ms timer on the event thread, while on: a gap is as long as
// the event thread was kept from its timers, by reading an answer, applying a slice of a pulled
// page or anything else.
struct BusyWatch {
    std::vector<double> stretchesMs;
    QElapsedTimer since;
    QTimer tick;
    bool on = false;
    BusyWatch() {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            if (on && since.isValid())
                stretchesMs.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
            since.start();
        });
        tick.start();
    }
};

// One device: its store, state and synchroniser.
struct Device {
    Device(const QString& folder, const QString& base)
        : clock(toTimePoint(QDateTime::currentDateTime())) {
        db = Db::open(folder, clock);
        state = std::make_unique<AppState>(*db, clock);
        state->load();
        state->setCloudClient(&client);
        state->saveLocal(QStringLiteral("api_url"), base);
        sync = std::make_unique<SyncService>(*state);
    }
    ManualClock clock;
    std::unique_ptr<Db> db;
    NetworkCloudClient client;
    std::unique_ptr<AppState> state;
    std::unique_ptr<SyncService> sync;
};

template <typename Start> std::optional<QString> await(Start&& start) {
    std::optional<std::optional<QString>> got;
    QEventLoop loop;
    start([&](std::optional<QString> answer) {
        got = answer;
        loop.quit();
    });
    if (!got)
        loop.exec();
    return *got;
}

double seconds(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

int count(Db& db, const char* table) {
    return db.rows((std::string("SELECT COUNT(*) n FROM ") + table).c_str())[0]["n"].toInt();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString json;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--json") && i + 1 < argc)
            json = QString::fromLocal8Bit(argv[++i]);

    benchstore::cachedFolder(benchstore::yearOfBills); // written once, before the clock starts
    QTemporaryDir scratch(benchstore::root() + QStringLiteral("/cloudsync-XXXXXX"));
    const QString counter = scratch.filePath(QStringLiteral("counter"));
    const QString restored = scratch.filePath(QStringLiteral("restored"));
    benchstore::copyTo(benchstore::yearOfBills, counter);

    QProcess server;
    const QString base = startBenchServer(
        server, {"--data", scratch.filePath("server"), "--limit-per-address", "1000"});
    if (base.isEmpty())
        return 1;

    Device first(counter, base);
    const int bills = count(*first.db, "bills");
    QElapsedTimer upload;
    upload.start();
    const std::optional<QString> linked = await([&](auto done) {
        first.state->cloudRegister(
            {.name = "Bench Dhaba", .email = "bench@cloudsync.test", .password = "bench-pass-1"},
            done);
    });
    const double uploadS = seconds(upload);
    if (linked || first.state->outboxCount() != 0) {
        std::fprintf(stderr, "the first link failed: %s\n", qPrintable(linked.value_or("")));
        return 1;
    }

    Device fresh(restored, base);
    BusyWatch busy;
    busy.on = true;
    QElapsedTimer restore;
    restore.start();
    const std::optional<QString> joined = await([&](auto done) {
        fresh.state->cloudLogin({.email = "bench@cloudsync.test", .password = "bench-pass-1"},
                                done);
    });
    const double restoreS = seconds(restore);
    const int restoredBills = count(*fresh.db, "bills");
    if (joined || restoredBills != bills) {
        std::fprintf(stderr, "the restore failed: %s (%d of %d bills)\n",
                     qPrintable(joined.value_or("")), restoredBills, bills);
        return 1;
    }
    busy.on = false;
    std::vector<double> stretches = busy.stretchesMs;
    std::sort(stretches.begin(), stretches.end());
    const auto at = [&](double share) {
        return stretches.empty() ? 0.0
                                 : stretches[std::min(
                                       stretches.size() - 1,
                                       static_cast<std::size_t>(share * double(stretches.size())))];
    };
    const double longest = stretches.empty() ? 0 : stretches.back();
    const double p99 = at(0.99);
    const double median = at(0.5);

    std::printf("bills: %d\n", bills);
    std::printf("first link, upload of everything: %.1f s\n", uploadS);
    std::printf("new device, restore from the cloud: %.1f s\n", restoreS);
    std::printf("event thread during the restore, %zu gaps between 1 ms ticks: median %.2f ms, p99 "
                "%.1f ms, "
                "longest %.1f ms\n",
                stretches.size(), median, p99, longest);

    server.terminate();
    server.waitForFinished(30000);
    if (!json.isEmpty()) {
        QFile out(json);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QJsonDocument(QJsonObject{{"bills", bills},
                                            {"upload_s", uploadS},
                                            {"restore_s", restoreS},
                                            {"page_ms", longest},
                                            {"busy_p99_ms", p99},
                                            {"busy_median_ms", median}})
                      .toJson());
    }
    return 0;
}
