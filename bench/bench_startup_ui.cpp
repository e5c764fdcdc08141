// Start-up to the first frame of the PIN screen, and resident memory then, on a file with a year
// of bills; beside the same two figures for a bare Qt Quick window with one text, in the same
// run. Each figure is the median of several fresh processes.
//   bench_startup_ui [runs]
#include "db/db.h"
#include "state/appstate.h"
#include "ui/appstatesingleton.h"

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

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [startedNs] {
        std::printf("%.1f %ld\n", (nowNs() - startedNs) / 1e6, residentKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QGuiApplication::exec();
}

int childApp(int argc, char** argv) {
    const long long started = std::atoll(argv[2]);
    QGuiApplication app(argc, argv);
    SystemClock clock;
    auto db = Db::open(QString::fromLocal8Bit(argv[3]), clock);
    AppState state(*db, clock);
    state.load();
    state.startBackground();
    AppStateSingleton::instance = &state;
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
};

Figure runChild(const QString& mode, const QString& folder) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {mode, QString::number(nowNs()), folder});
    if (!child.waitForFinished(60000))
        return {-1, -1};
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    return {parts.value(0).toDouble(), parts.value(1).toLong()};
}

Figure median(std::vector<Figure> v) {
    std::sort(v.begin(), v.end(), [](const Figure& a, const Figure& b) { return a.ms < b.ms; });
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && !std::strcmp(argv[1], "--child-app"))
        return childApp(argc, argv);
    if (argc >= 3 && !std::strcmp(argv[1], "--child-bare"))
        return childBare(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("kelvora"));
    std::printf("Writing a year of bills (about 110,000)...\n");
    std::fflush(stdout);
    if (QProcess::execute(QStringLiteral(KELVORA_DEMO_DATA),
                          {folder, QStringLiteral("--days"), QStringLiteral("365"),
                           QStringLiteral("--per-day"), QStringLiteral("300")}) != 0) {
        std::fprintf(stderr, "could not write the demo data\n");
        return 1;
    }
    std::vector<Figure> appRuns, bareRuns;
    for (int i = 0; i < runs; ++i) {
        bareRuns.push_back(runChild(QStringLiteral("--child-bare"), folder));
        appRuns.push_back(runChild(QStringLiteral("--child-app"), folder));
    }
    const Figure a = median(appRuns), b = median(bareRuns);
    std::printf("\n%-38s %10s %10s\n", "first frame (median of runs)", "ms", "RSS MB");
    std::printf("%-38s %10.1f %10.1f\n", "bare Qt Quick window (floor)", b.ms, b.kb / 1024.0);
    std::printf("%-38s %10.1f %10.1f\n", "PIN screen, a year of bills", a.ms, a.kb / 1024.0);
    std::printf("ratio to floor: %.2f (target at most 1.5); memory target under 120 MB\n",
                a.ms / b.ms);
    return 0;
}
