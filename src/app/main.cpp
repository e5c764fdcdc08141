/*
 * Builds the program's objects in order of dependence, loads the stored state, then shows the QML
 * window and runs the event loop. Locals are destroyed in reverse order, so the engine goes first,
 * and the clock and cloud client outlast the state that uses them. Keep that order when adding an
 * object.
 */
#include "cloud/networkclient.h"
#include "cloud/syncservice.h"
#include "db/db.h"
#include "hub/livehub.h"
#include "state/appstate.h"
#include "ui/common/appstatesingleton.h"
#include "ui/common/printing.h"

#include <cstdio>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kelvora"));

    SystemClock clock;
    NetworkCloudClient cloud;
    std::unique_ptr<Db> db;
    std::unique_ptr<AppState> state;
    try {
        db = Db::open(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), clock);
        state = std::make_unique<AppState>(*db, clock);
        state->load();
    } catch (const std::exception& e) {
        // Nothing is shown and nothing is repaired: the file stays as it was for inspection.
        std::fprintf(stderr, "kelvora: %s\n", e.what());
        return 1;
    }
    state->setCloudClient(&cloud);
    const SyncService sync(*state);
    const Printers printers;
    Printing printing(*state, printers);
    Printing::instance = &printing;
    LiveHub live(*state, printing.jobs());
    state->setLiveDevices(&live);
    state->startBackground();

    // Set before the engine loads, since the QML may ask for the state as soon as it is created.
    AppStateSingleton::instance = state.get();
    QQmlApplicationEngine engine;
    // Queued because load() can fail before exec() runs, and an exit() called before the event
    // loop starts would have no effect.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/Main.qml")));
    return QGuiApplication::exec();
}
