// A waiter's tap on a phone, through the relay to the main device's store and back into the
// phone's view, with both WebSockets up, against the real server on 127.0.0.1: median and p99
// over a few hundred taps, beside one bare request to the server.
//   bench_liveroundtrip [--json FILE] [--taps N]
#include "benchserver.h"
#include "cloud/cloudapi.h"
#include "cloud/networkclient.h"
#include "hub/livehub.h"
#include "printing/nospooler.h"
#include "printing/printjobs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// One device as main builds it, on a store file of its own.
struct Device {
    Device(const QString& folder, const QString& base)
        : db(Db::open(folder, clock)), state(*db, clock),
          printers(std::make_shared<NoSpooler>(), systemBluetooth(),
                   std::chrono::milliseconds(1000)),
          jobs(state, printers), hub(state, jobs) {
        state.setCloudClient(&cloud);
        state.setLiveDevices(&hub);
        state.load();
        state.saveLocal("api_url", base);
    }
    SystemClock clock;
    std::unique_ptr<Db> db;
    AppState state;
    NetworkCloudClient cloud;
    Printers printers;
    PrintJobs jobs;
    LiveHub hub;
};

// Runs the event loop until `done` holds or `ms` pass; whether it holds.
template <typename F> bool waitFor(F done, int ms = 20'000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

template <typename T, typename Start> std::optional<T> await(Start start) {
    std::optional<T> got;
    start([&got](T value) { got = std::move(value); });
    waitFor([&] { return got.has_value(); }, 60'000);
    return got;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString json;
    int taps = 300;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--json") && i + 1 < argc)
            json = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--taps") && i + 1 < argc)
            taps = std::max(1, std::atoi(argv[++i]));
    }

    QTemporaryDir scratch;
    QProcess server;
    const QString base = startBenchServer(server, {"--data", scratch.filePath("server")});
    if (base.isEmpty())
        return 1;

    Device counter(scratch.filePath("counter"), base);
    counter.state.addStaff("Asha", Role::Admin, "1111");
    counter.state.login("1111");
    counter.state.addStaff("Ravi", Role::Waiter, "2222");
    const auto registered = await<Refusal>([&](auto done) {
        counter.state.cloudRegister(
            {.name = "Bench Dhaba", .email = "bench@live.test", .password = "bench-pass-1"}, done);
    });
    const Staff ravi = counter.state.staff().back();
    const auto login = await<Refusal>(
        [&](auto done) { counter.state.setStaffLogin(ravi, "9876500001", "4321", done); });
    if (!registered || *registered || !login || *login) {
        std::fprintf(stderr, "could not set up the counter\n");
        return 1;
    }
    counter.state.startBackground();

    Device phone(scratch.filePath("phone"), base);
    const auto signedIn =
        await<StaffSignIn>([&](auto done) { phone.state.staffSignIn("9876500001", "4321", done); });
    if (!signedIn || signedIn->error || !waitFor([&] {
            return !phone.state.menu().empty() && counter.hub.main().pushUp() &&
                   phone.hub.link().pushUp();
        })) {
        std::fprintf(stderr, "the phone did not connect\n");
        return 1;
    }
    const qint64 key = phone.state.menu().front().id * 1000;

    // A tap has come back when the main device has stored it and the phone's view of the
    // table is the main device's again, with the tap applied.
    std::vector<double> tapMs;
    for (int i = 0; i < taps; ++i) {
        const qint64 want = i % 2 == 0 ? 1 : 0;
        QElapsedTimer t;
        t.start();
        phone.state.change(4, key, want == 1 ? 1 : -1);
        const bool back = waitFor([&] {
            return !phone.state.live().waiting(4) && phone.state.cartOf(4).value(key, 0) == want &&
                   counter.state.cartOf(4).value(key, 0) == want;
        });
        if (!back) {
            std::fprintf(stderr, "tap %d did not come back\n", i);
            return 1;
        }
        tapMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    // The floor: one bare request to the same server over the same kind of connection.
    std::vector<double> bareMs;
    const CloudApi api(base);
    for (int i = 0; i < taps; ++i) {
        QElapsedTimer t;
        t.start();
        await<ApiResult>([&](auto done) { api.get(QStringLiteral("/healthz"), nullptr, done); });
        bareMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    const double median = percentile(tapMs, 0.5), p99 = percentile(tapMs, 0.99);
    const double bareMedian = percentile(bareMs, 0.5), bareP99 = percentile(bareMs, 0.99);
    std::printf("tap to main device and back, %d taps: median %.1f ms, p99 %.1f ms\n", taps, median,
                p99);
    std::printf("bare request: median %.1f ms, p99 %.1f ms\n", bareMedian, bareP99);
    server.terminate();
    server.waitForFinished(30000);
    if (!json.isEmpty()) {
        QFile out(json);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QJsonDocument(QJsonObject{{"taps", taps},
                                            {"median_ms", median},
                                            {"p99_ms", p99},
                                            {"bare_median_ms", bareMedian},
                                            {"bare_p99_ms", bareP99}})
                      .toJson());
    }
    return 0;
}
