#include "state/appstate.h"
#include "support/teststore.h"
#include "ui/appstatesingleton.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
// The real interface on a real store, offscreen; every QML warning is kept.
struct Window {
    explicit Window(const std::function<void(AppState&)>& prepare = {})
        : state(*store.db, store.clock) {
        state.load();
        if (prepare)
            prepare(state);
        AppStateSingleton::instance = &state;
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& w) {
            for (const QQmlError& e : w)
                problems << e.toString();
        });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/Main.qml")));
        window = engine.rootObjects().isEmpty()
                     ? nullptr
                     : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    }
    // Items made by repeaters and loaders are found through the visual tree, not QObject children.
    QQuickItem* find(const QString& name, QQuickItem* from = nullptr) {
        if (!window)
            return nullptr;
        if (!from)
            from = window->contentItem();
        if (from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find(name, child))
                return found;
        return nullptr;
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        QVERIFY2(item, qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    TestStore store;
    AppState state;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QStringList problems;
};
} // namespace

class TestQmlLoad : public QObject {
    Q_OBJECT

private slots:
    void everyScreenLoadsCleanly() {
        Window w([](AppState& s) { s.addStaff("Anil", Role::Admin, "1111"); });
        QVERIFY(w.window);
        QCOMPARE(w.window->title(), "Restaurant POS");
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.state.login("1111");
        for (const QSize& size : {QSize(1280, 800), QSize(400, 860)}) {
            w.window->resize(size);
            QTest::qWait(50);
        }
        QMetaObject::invokeMethod(w.window, "openGoTo");
        QMetaObject::invokeMethod(w.window, "openHelp");
        QMetaObject::invokeMethod(w.window, "openPlace", Q_ARG(QVariant, 1003));
        QTest::qWait(50);
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void pinPadOnScreen() {
        Window w([](AppState& s) { s.addStaff("Anil", Role::Admin, "1111"); });
        QVERIFY2(w.window, qPrintable(w.problems.join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem* ok = w.find("key_OK");
        QVERIFY(ok);
        for (const char* key : {"key_1", "key_2", "key_3"})
            w.click(key);
        QVERIFY(!ok->isEnabled());
        w.click("key_4");
        QVERIFY(ok->isEnabled());
        for (const char* key : {"key_5", "key_6", "key_7"}) // the seventh is ignored
            w.click(key);
        w.click("key_OK");
        QCOMPARE(w.find("wrongPin")->property("text").toString(), "Wrong PIN");
        QVERIFY(!w.state.current());
        for (const char* key : {"key_1", "key_1", "key_1", "key_1"})
            w.click(key);
        QCOMPARE(w.find("wrongPin")->property("text").toString(), "");
        w.click("key_OK");
        QCOMPARE(w.state.current()->name, "Anil");
        QTRY_VERIFY(w.find("searchPill"));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void setupShowsItsErrorsInOrder() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        auto type = [&](const char* field, const QString& text) {
            QQuickItem* item = w.find(field);
            QVERIFY2(item, field);
            item->setProperty("text", text);
        };
        type("pin", "1234");
        type("confirm", "12345");
        w.click("create");
        QCOMPARE(w.find("error")->property("text").toString(), "PINs do not match");
        type("confirm", "1234");
        w.click("create");
        QCOMPARE(w.find("error")->property("text").toString(), "Name is required");
        type("name", "Anil");
        w.click("create");
        QTRY_VERIFY(w.state.current());
        QCOMPARE(w.state.current()->role, Role::Admin);
    }

    void newOrderWordsFromFourHundredEighty() {
        Window w([](AppState& s) {
            s.addStaff("Anil", Role::Admin, "1111");
            s.login("1111");
        });
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(479, 860);
        QTRY_VERIFY(w.find("newOrderWords"));
        QTRY_VERIFY(!w.find("newOrderWords")->isVisible());
        w.window->resize(480, 860);
        QTRY_VERIFY(w.find("newOrderWords")->isVisible());
        w.window->resize(900, 800); // 900 is a desktop
        QTRY_VERIFY(w.find("searchPill"));
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qmlload.moc"
