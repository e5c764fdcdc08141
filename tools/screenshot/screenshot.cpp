// Renders the application window on a given data folder and saves it as a PNG, for looking at
// screens without a display:  kelvora_screenshot <data folder> <out.png> [width height]
#include "db/db.h"
#include "state/appstate.h"
#include "ui/appstatesingleton.h"

#include <cstdio>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: kelvora_screenshot <data folder> <out.png> [width height]\n");
        return 2;
    }
    SystemClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<AppState> state;
    try {
        db = Db::open(args[1], clock);
        state = std::make_unique<AppState>(*db, clock);
        state->load();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora_screenshot: %s\n", e.what());
        return 1;
    }
    AppStateSingleton::instance = state.get();
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    if (args.size() == 5)
        window->resize(args[3].toInt(), args[4].toInt());

    const QString out = args[2];
    // Give animations and image loading a moment before grabbing.
    QTimer::singleShot(800, [window, out] {
        const bool saved = window->grabWindow().save(out);
        if (!saved)
            std::fprintf(stderr, "kelvora_screenshot: could not write %s\n", qPrintable(out));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return QGuiApplication::exec();
}
