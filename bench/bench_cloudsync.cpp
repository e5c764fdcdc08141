// A restaurant with a financial year of bills (109,500) links to the cloud for the first time and
// uploads everything; a new device then restores it from the server into an empty folder. Both
// run against the real server process on 127.0.0.1 over real HTTP, as the application does.
// Reports both wall times and the longest time one pulled page's apply held the event thread
// (the answer's callback: applying 500 changes and saving the cursor in one transaction).
//   bench_cloudsync [--json FILE]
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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// The real client, timing each answer's callback of a pull.
struct TimingClient : CloudClient {
    NetworkCloudClient real;
    std::vector<double> pullMs;
    void send(const ApiRequest& request, const QObject* context, ApiDone done) override {
        const bool pull = request.path.startsWith(QLatin1String("/sync/pull"));
        real.send(request, context, [this, pull, done = std::move(done)](const ApiResult& r) {
            QElapsedTimer held;
            held.start();
            done(r);
            if (pull)
                pullMs.push_back(static_cast<double>(held.nsecsElapsed()) / 1e6);
        });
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
    TimingClient client;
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
    server.setProgram(QStringLiteral(KELVORA_SERVER));
    server.setArguments({"--listen", "127.0.0.1:0", "--data", scratch.filePath("server"),
                         "--limit-per-address", "1000"});
    server.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    server.setReadChannel(QProcess::StandardError);
    server.start();
    QString log;
    QString base;
    static const QRegularExpression listening("listening on (http://127\\.0\\.0\\.1:\\d+)");
    for (int i = 0; i < 200 && base.isEmpty(); ++i) {
        server.waitForReadyRead(100);
        log += QString::fromUtf8(server.readAllStandardError());
        if (const auto found = listening.match(log); found.hasMatch())
            base = found.captured(1);
    }
    if (base.isEmpty()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(log));
        return 1;
    }
    // The server's request log is not wanted here.
    QObject::connect(&server, &QProcess::readyReadStandardError, &server,
                     [&server] { server.readAllStandardError(); });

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
    // The last page's callback also reloads the state; the pages before it are applies alone.
    std::vector<double>& pages = fresh.client.pullMs;
    const double lastMs = pages.empty() ? 0 : pages.back();
    std::vector<double> applies(pages.begin(), pages.end() - (pages.empty() ? 0 : 1));
    std::sort(applies.begin(), applies.end());
    const double longest = applies.empty() ? 0 : applies.back();
    const double median = applies.empty() ? 0 : applies[applies.size() / 2];
    const double p90 = applies.empty() ? 0 : applies[applies.size() * 9 / 10];

    std::printf("bills: %d\n", bills);
    std::printf("first link, upload of everything: %.1f s\n", uploadS);
    std::printf("new device, restore from the cloud: %.1f s (%zu pages)\n", restoreS, pages.size());
    std::printf("page apply on the event thread: median %.1f ms, 90th percentile %.1f ms, "
                "longest %.1f ms\n",
                median, p90, longest);
    std::printf("last page with the reload of the state: %.1f ms\n", lastMs);

    server.terminate();
    server.waitForFinished(30000);
    if (!json.isEmpty()) {
        QFile out(json);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QJsonDocument(QJsonObject{{"bills", bills},
                                            {"upload_s", uploadS},
                                            {"restore_s", restoreS},
                                            {"pages", static_cast<qint64>(pages.size())},
                                            {"page_ms", longest},
                                            {"page_median_ms", median},
                                            {"page_p90_ms", p90},
                                            {"last_page_ms", lastMs}})
                      .toJson());
    }
    return 0;
}
