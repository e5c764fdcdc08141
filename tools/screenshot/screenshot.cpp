// Renders a screen of the application offscreen and saves it as a PNG, for looking at screens
// without a display:
//   kelvora_screenshot <data folder> <out.png> [--size WxH] [--pin PIN] [--screen NAME]
//                      [--tab N] [--prop NAME=VALUE ...]
// NAME is one of: lock (the first screen: setup or PIN lock), tabs (after signing in with --pin),
// goto, help, board, receipt (the newest stored bill), place:<id>, screen:<File.qml>.
#include "db/db.h"
#include "models/places.h"
#include "shotoptions.h"
#include "state/appstate.h"
#include "ui/common/appstatesingleton.h"
#include "ui/common/printing.h"

#include <algorithm>
#include <cstdio>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
int fail(const QString& message, int code = 1) {
    std::fprintf(stderr, "kelvora_screenshot: %s\n", qPrintable(message));
    return code;
}

// A place the application itself would open: one of the tables, a token of a source, or any
// place with an open order (older files may hold one at 0 to -3).
bool isOpenablePlace(const AppState& state, qint64 place) {
    const std::vector<qint64> running = state.runningPlaces();
    if (std::find(running.begin(), running.end(), place) != running.end())
        return true;
    if (place >= 1 && place <= state.tableCount())
        return true;
    const qint64 block = place / 1000;
    return block >= 1 && block <= 4 && placeToken(place) >= 1;
}

// The stack that screens are pushed onto, over the shell: the window's item with the pages.
QQuickItem* screenStack(QQuickWindow* window) {
    for (QQuickItem* item : window->contentItem()->childItems())
        if (item->metaObject()->indexOfProperty("pages") >= 0 &&
            item->metaObject()->indexOfProperty("base") >= 0)
            return item;
    return nullptr;
}

// Opens screen:<File.qml> with its properties as the application opens screens; a message when
// it cannot.
QString openScreenFile(QQuickWindow* window, const QString& file, const QVariantMap& properties) {
    if (!QFile::exists(QStringLiteral(":/qt/qml/Kelvora/") + file))
        return QStringLiteral("the interface has no %1").arg(file);
    QQuickItem* stack = screenStack(window);
    if (!stack)
        return QStringLiteral("the window has no stack of screens");
    const qsizetype before = stack->childItems().size();
    QMetaObject::invokeMethod(window, "openScreen", Q_ARG(QVariant, file),
                              Q_ARG(QVariant, properties));
    if (stack->childItems().size() == before)
        return QStringLiteral("%1 could not be opened as a screen").arg(file);
    const QQuickItem* page = stack->childItems().constLast();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        if (page->metaObject()->indexOfProperty(qPrintable(it.key())) < 0)
            return QStringLiteral("%1 has no property %2").arg(file, it.key());
    return {};
}

// Opens the screen asked for over the shell; a message when it cannot.
QString openScreen(QQuickWindow* window, const ShotOptions& o, Db& db, const AppState& state) {
    const QString& screen = o.screen;
    if (screen == QLatin1String("goto")) {
        QMetaObject::invokeMethod(window, "openGoTo");
    } else if (screen == QLatin1String("help")) {
        QMetaObject::invokeMethod(window, "openHelp");
    } else if (screen == QLatin1String("board")) {
        QMetaObject::invokeMethod(window, "openBoard");
    } else if (screen == QLatin1String("receipt")) {
        const std::vector<Row> newest = db.rows("SELECT id FROM bills ORDER BY id DESC LIMIT 1");
        if (newest.empty())
            return QStringLiteral("the store holds no bill to show");
        QVariant shown;
        QMetaObject::invokeMethod(window, "showStoredReceipt", Q_RETURN_ARG(QVariant, shown),
                                  Q_ARG(QVariant, newest[0]["id"]));
        if (!shown.toBool())
            return QStringLiteral("bill %1 could not be shown").arg(newest[0]["id"].toLongLong());
    } else if (screen.startsWith(QLatin1String("place:"))) {
        const qint64 place = screen.mid(6).toLongLong();
        if (!isOpenablePlace(state, place))
            return QStringLiteral("place %1 is neither a table (1 to %2), nor a token order such "
                                  "as 1003 (Takeaway #3), nor an open order")
                .arg(place)
                .arg(state.tableCount());
        QMetaObject::invokeMethod(window, "openPlace", Q_ARG(QVariant, place));
    } else if (screen.startsWith(QLatin1String("screen:"))) {
        return openScreenFile(window, screen.mid(7), o.properties);
    }
    return {};
}

// Selects tab number `tab` of the signed-in person; a message when there is no such tab.
QString selectTab(QQuickWindow* window, int tab) {
    // The shell is a child of the window, not of its content item: look through the whole tree.
    QObject* shell = window->findChild<QObject*>(QStringLiteral("shellController"));
    if (!shell)
        return QStringLiteral("the shell was not found in the window");
    const QStringList tabs = shell->property("tabs").toStringList();
    if (tab > tabs.size())
        return QStringLiteral("--tab %1: this person has %2 tabs (%3)")
            .arg(tab)
            .arg(tabs.size())
            .arg(tabs.join(QLatin1String(", ")));
    QMetaObject::invokeMethod(shell, "selectTabNumber", Q_ARG(int, tab));
    return {};
}
} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(qPrintable(shotUsage()), stdout);
        return 0;
    }
    const std::variant<ShotOptions, QString> read = readShotOptions(arguments);
    if (const QString* error = std::get_if<QString>(&read))
        return fail(*error + QStringLiteral(" (--help lists the options)"), 2);
    const ShotOptions& o = std::get<ShotOptions>(read);

    SystemClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<AppState> state;
    try {
        db = Db::open(o.folder, clock);
        state = std::make_unique<AppState>(*db, clock);
        state->load();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!o.pin.isEmpty() && !state->login(o.pin))
        return fail("no staff member has that PIN");

    AppStateSingleton::instance = state.get();
    const Printers printers;
    Printing printing(*state, printers);
    Printing::instance = &printing;
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return fail("the interface did not load");
    window->resize(o.size);

    if (o.tab > 0)
        if (const QString problem = selectTab(window, o.tab); !problem.isEmpty())
            return fail(problem);
    if (const QString problem = openScreen(window, o, *db, *state); !problem.isEmpty())
        return fail(problem);

    // Let the entrance animations settle before grabbing.
    QTimer::singleShot(1500, [window, out = o.out] {
        const bool saved = window->grabWindow().save(out);
        if (!saved)
            fail("could not write " + out);
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return QGuiApplication::exec();
}
