// Start-up to the first frame of the PIN screen, and resident memory then, on a file with a year
// of bills; beside the same two figures for a bare Qt Quick window with one text, in the same
// run. Each figure is the median of several fresh processes, started alternately.
//   bench_startup_ui [runs] [--json FILE] [--frame FILE]
// --json writes the figures for scripts/bench.sh; --frame saves the application's first frame,
// to see that it is the PIN screen.
#include "benchstore.h"
#include "db/db.h"
#include "state/appstate.h"
#include "ui/common/appstatesingleton.h"
#include "ui/common/printing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Processor time of the whole process so far, all threads, in milliseconds: what the start
// cost the machine, apart from waiting for it on a busy one.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs in the child: report when the first frame is on screen, then quit.
int reportFirstFrame(QGuiApplication& app, QQmlApplicationEngine& engine, long long startedNs) {
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [startedNs, window] {
        std::printf("%.1f %ld %.1f\n", (nowNs() - startedNs) / 1e6, residentKb(), cpuMs());
        std::fflush(stdout);
        const QString frame = qEnvironmentVariable("KELVORA_BENCH_FRAME");
        if (!frame.isEmpty())
            window->grabWindow().save(frame);
        QCoreApplication::exit(0);
    });
    return QGuiApplication::exec();
}

// The start of main() in src/app, on the given data folder.
int childApp(int argc, char** argv) {
    const long long started = std::atoll(argv[2]);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kelvora"));
    SystemClock clock;
    auto db = Db::open(QString::fromLocal8Bit(argv[3]), clock);
    AppState state(*db, clock);
    state.load();
    state.startBackground();
    AppStateSingleton::instance = &state;
    const Printers printers;
    Printing printing(state, printers);
    Printing::instance = &printing;
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/Main.qml")));
    return reportFirstFrame(app, engine, started);
}

int childBare(int argc, char** argv) {
    const long long started = std::atoll(argv[2]);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { visible: true; width: 1280; height: 800;"
                    " Text { anchors.centerIn: parent; text: \"Restaurant POS\" } }");
    return reportFirstFrame(app, engine, started);
}

struct Figure {
    double ms;
    long kb;
    double cpuMs;
};

Figure runChild(const QString& mode, const QString& folder, const QString& frame = QString()) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    if (!frame.isEmpty())
        env.insert(QStringLiteral("KELVORA_BENCH_FRAME"), frame);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {mode, QString::number(nowNs()), folder});
    if (!child.waitForFinished(60000))
        return {-1, -1, -1};
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || parts.size() != 3) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode),
                     child.readAllStandardError().constData());
        return {-1, -1, -1};
    }
    return {parts.value(0).toDouble(), parts.value(1).toLong(), parts.value(2).toDouble()};
}

// Each figure its own median.
Figure median(const std::vector<Figure>& runs) {
    auto of = [&runs](auto member) {
        std::vector<double> v;
        for (const Figure& f : runs)
            v.push_back(static_cast<double>(f.*member));
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {of(&Figure::ms), static_cast<long>(of(&Figure::kb)), of(&Figure::cpuMs)};
}
} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && !std::strcmp(argv[1], "--child-app"))
        return childApp(argc, argv);
    if (argc >= 3 && !std::strcmp(argv[1], "--child-bare"))
        return childBare(argc, argv);

    QCoreApplication app(argc, argv);
    int runs = 5;
    QString json, frame;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--json") && i + 1 < argc)
            json = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--frame") && i + 1 < argc)
            frame = QString::fromLocal8Bit(argv[++i]);
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    // A copy, as the application may write to its file.
    QTemporaryDir dir(benchstore::root() + QStringLiteral("/startup-ui-XXXXXX"));
    const QString folder = dir.filePath(QStringLiteral("kelvora"));
    benchstore::copyTo(benchstore::yearOfBills, folder);

    // One unmeasured start of each fills the page cache, as on a counter started before.
    runChild(QStringLiteral("--child-bare"), folder);
    runChild(QStringLiteral("--child-app"), folder, frame);
    std::vector<Figure> appRuns, bareRuns;
    for (int i = 0; i < runs; ++i) {
        bareRuns.push_back(runChild(QStringLiteral("--child-bare"), folder));
        appRuns.push_back(runChild(QStringLiteral("--child-app"), folder));
        if (bareRuns.back().ms < 0 || appRuns.back().ms < 0)
            return 1;
    }
    const Figure a = median(appRuns), b = median(bareRuns);
    std::printf("%-30s %10s %10s %10s\n", "first frame (median of runs)", "ms", "CPU ms", "RSS MB");
    std::printf("%-30s %10.1f %10.1f %10.1f\n", "bare Qt Quick window (floor)", b.ms, b.cpuMs,
                b.kb / 1024.0);
    std::printf("%-30s %10.1f %10.1f %10.1f\n", "PIN screen, a year of bills", a.ms, a.cpuMs,
                a.kb / 1024.0);
    std::printf("ratio to floor: %.2f (CPU %.2f; target at most 1.5); memory target under 120 MB\n",
                a.ms / b.ms, a.cpuMs / b.cpuMs);
    if (!json.isEmpty()) {
        QFile out(json);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        auto figure = [](const Figure& f) {
            return QStringLiteral("{\"ms\": %1, \"cpu_ms\": %2, \"rss_mb\": %3}")
                .arg(f.ms)
                .arg(f.cpuMs)
                .arg(f.kb / 1024.0);
        };
        out.write(QStringLiteral("{\"runs\": %1,\n \"app\": %2,\n \"bare\": %3}\n")
                      .arg(runs)
                      .arg(figure(a), figure(b))
                      .toUtf8());
    }
    return 0;
}
