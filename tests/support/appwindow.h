#pragma once

#include "printing/nospooler.h"
#include "state/appstate.h"
#include "support/quickdriver.h"
#include "support/teststore.h"
#include "ui/common/appstatesingleton.h"
#include "ui/common/printing.h"
#include "ui/common/toasts.h"

#include <functional>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// The application's real window (Main.qml) on a real store in a temporary folder, as the
// program starts it. `prepare` runs on the loaded state before the window is made: add staff,
// sign in, set printers; the second form also gets the store, to write bills or move the clock,
// and may start from a copy of a data folder's store. Every QML warning is kept in `problems`.
struct AppWindow : QuickDriver {
    using Prepare = std::function<void(AppState&)>;
    using PrepareStore = std::function<void(TestStore&, AppState&)>;

    explicit AppWindow(const Prepare& prepare = {},
                       TimePoint now = localTime(2025, 6, 10, 14, 3, 22))
        : AppWindow(
              [prepare](TestStore&, AppState& s) {
                  if (prepare)
                      prepare(s);
              },
              now) {}
    explicit AppWindow(const PrepareStore& prepare,
                       TimePoint now = localTime(2025, 6, 10, 14, 3, 22),
                       const QString& copyOf = {}, std::unique_ptr<Printers> listed = {})
        : store(now, copyOf), state(*store.db, store.clock),
          printers(listed ? std::move(listed) : noPrinters()), printing(state, *printers) {
        state.load();
        if (prepare)
            prepare(store, state);
        AppStateSingleton::instance = &state;
        Printing::instance = &printing;
        watch(engine);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/Main.qml")));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        toasts = engine.singletonInstance<Toasts*>(qmlTypeId("Kelvora", 1, 0, "Toasts"));
        if (toasts)
            QObject::connect(toasts, &Toasts::shown,
                             [this](const QString& text, int) { lastToast = text; });
    }
    ~AppWindow() { Printing::instance = nullptr; }
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // The window is shown, active and has the keys.
    bool ready() {
        if (!window || !toasts)
            return false;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }
    void resize(int width, int height) {
        window->resize(width, height);
        QTest::qWait(60);
    }
    void resize(QSize size) { resize(size.width(), size.height()); }
    void openTable(int n) {
        keys(QString::number(n));
        key(Qt::Key_Return);
    }
    QVariant call(const char* function, const QVariant& argument = {}) {
        QVariant result;
        if (argument.isValid())
            QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    // Evaluates a QML expression in the context of the named item.
    QVariant eval(const QString& itemName, const QString& expression) {
        QQuickItem* item = find(itemName);
        if (!item)
            return {};
        QQmlExpression e(qmlContext(item), item, expression);
        const QVariant result = e.evaluate();
        if (e.hasError())
            problems << e.error().toString();
        return result;
    }
    // Evaluates a QML expression in the window's own context (its ids: stack, shell, ...).
    QVariant evalWindow(const QString& expression) {
        QQmlExpression e(qmlContext(window), window, expression);
        const QVariant result = e.evaluate();
        if (e.hasError())
            problems << e.error().toString();
        return result;
    }
    static std::unique_ptr<Printers> noPrinters() {
        return std::make_unique<Printers>(std::make_shared<NoSpooler>(), systemBluetooth(),
                                          std::chrono::milliseconds(3000));
    }
    // Shows the signed-in person's tab of that title and answers its screen.
    QQuickItem* showTab(const QString& title) {
        QObject* shell = qvariant_cast<QObject*>(evalWindow("shell.controller"));
        const int index = shell ? shell->property("tabs").toStringList().indexOf(title) : -1;
        if (index < 0)
            return nullptr;
        shell->setProperty("currentIndex", index);
        QTest::qWait(30);
        QQuickItem* content = find("tabContent");
        return content ? qvariant_cast<QQuickItem*>(content->property("item")) : nullptr;
    }
    // Opens a screen over the shell as Navigator does and answers it.
    QQuickItem* openScreen(const QString& url, const QVariantMap& properties = {}) {
        QVariant page;
        QMetaObject::invokeMethod(window, "openScreen", Q_RETURN_ARG(QVariant, page),
                                  Q_ARG(QVariant, url), Q_ARG(QVariant, properties));
        QTest::qWait(30);
        return qvariant_cast<QQuickItem*>(page);
    }
    // How many screens are open over the shell.
    int depth() { return evalWindow("stack.pages.length").toInt(); }
    void closeTop() {
        evalWindow("stack.pop()");
        QTest::qWait(30); // the page goes at the next turn of the event loop
    }
    // The text of the last toast shown, "" before the first one.
    QString toastText() const { return lastToast; }
    // Whether one of the order screen's dialogs or sheets is open.
    bool layerOpen() { return eval("orderScreen", "layerOpen()").toBool(); }
    qint64 bills() {
        return store.db->rows("SELECT COUNT(*) AS n FROM bills")[0]["n"].toLongLong();
    }

    TestStore store;
    AppState state;
    std::unique_ptr<Printers> printers;
    Printing printing;
    QQmlApplicationEngine engine;
    Toasts* toasts = nullptr;
    QString lastToast;
};

// The demo menu's burger (item 3) with two add-ons, so that adding it opens its options dialog.
inline void giveBurgerAddons(AppState& state) {
    MenuItem burger = *state.menuItem(3);
    burger.addons = {{"Cheese", 20}, {"Extra sauce", 0}};
    state.saveItem(burger, false);
}

// The two window sizes screens are tried at, as a QSize column "size" of a data-driven test.
inline void addWindowSizes() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("desktop") << QSize(1280, 800);
    QTest::newRow("phone") << QSize(400, 860);
}
