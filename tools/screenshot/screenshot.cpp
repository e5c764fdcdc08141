// Renders a screen of the application offscreen and saves it as a PNG, for looking at screens
// without a display:
//   kelvora_screenshot <data folder> <out.png> [--size WxH] [--pin PIN] [--screen NAME]
// NAME is one of: lock (the first screen: setup or PIN lock), tabs (after signing in with --pin),
// goto, help, board, receipt (the newest stored bill), place:<id>, screen:<File.qml>.
#include "db/db.h"
#include "state/appstate.h"
#include "ui/appstatesingleton.h"
#include "ui/controllers/printing.h"

#include <cstdio>
#include <QCommandLineParser>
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
} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addPositionalArgument("folder", "data folder holding (or to hold) tarvik_pos.db");
    args.addPositionalArgument("out", "PNG file to write");
    args.addOption({"size", "window size, e.g. 1280x800 or 400x860", "WxH", "1280x800"});
    args.addOption({"pin", "sign in with this PIN first", "PIN"});
    args.addOption({"screen",
                    "lock, tabs, goto, help, board, receipt, place:<id> or screen:<File.qml>",
                    "NAME", "lock"});
    args.addOption({"tab", "select this tab number (1-4) after signing in", "N"});
    args.process(app);
    if (args.positionalArguments().size() != 2)
        return fail("usage: kelvora_screenshot <data folder> <out.png> [--size WxH] [--pin PIN] "
                    "[--screen NAME] [--tab N]",
                    2);
    const QStringList size = args.value("size").split('x');
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0)
        return fail("--size must look like 1280x800", 2);

    SystemClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<AppState> state;
    try {
        db = Db::open(args.positionalArguments()[0], clock);
        state = std::make_unique<AppState>(*db, clock);
        state->load();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (args.isSet("pin") && !state->login(args.value("pin")))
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
    window->resize(size[0].toInt(), size[1].toInt());

    const QString screen = args.value("screen");
    if (args.isSet("tab"))
        if (QObject* shell = window->contentItem()->findChild<QObject*>("shellController"))
            QMetaObject::invokeMethod(shell, "selectTabNumber",
                                      Q_ARG(int, args.value("tab").toInt()));
    if (screen == QLatin1String("goto")) {
        QMetaObject::invokeMethod(window, "openGoTo");
    } else if (screen == QLatin1String("help")) {
        QMetaObject::invokeMethod(window, "openHelp");
    } else if (screen == QLatin1String("receipt")) {
        const std::vector<Row> newest = db->rows("SELECT id FROM bills ORDER BY id DESC LIMIT 1");
        if (newest.empty())
            return fail("the store holds no bill to show");
        QMetaObject::invokeMethod(window, "showStoredReceipt", Q_ARG(QVariant, newest[0]["id"]));
    } else if (screen == QLatin1String("board")) {
        QMetaObject::invokeMethod(window, "openBoard");
    } else if (screen.startsWith(QLatin1String("screen:"))) {
        QMetaObject::invokeMethod(window, "openScreen", Q_ARG(QVariant, screen.mid(7)),
                                  Q_ARG(QVariant, QVariantMap()));
    } else if (screen.startsWith(QLatin1String("place:"))) {
        QMetaObject::invokeMethod(window, "openPlace", Q_ARG(QVariant, screen.mid(6).toLongLong()));
    } else if (screen != QLatin1String("lock") && screen != QLatin1String("tabs")) {
        return fail("unknown screen " + screen, 2);
    }

    const QString out = args.positionalArguments()[1];
    // Let the entrance animations settle before grabbing.
    QTimer::singleShot(1500, [window, out] {
        const bool saved = window->grabWindow().save(out);
        if (!saved)
            fail("could not write " + out);
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return QGuiApplication::exec();
}
