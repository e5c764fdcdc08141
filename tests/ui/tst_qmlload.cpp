/*
 * Loads the real window through AppWindow and drives it by object names, at phone and desktop
 * sizes. Each test builds its own window, so no sign-in or staff carries over between tests. The
 * staff given to the window's callback decide the start: with none the setup form shows, with one
 * the PIN pad does, unless the callback signs in too.
 */
#include "support/appwindow.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin has to be imported by name, or the engine cannot find its types.
Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

using Window = AppWindow;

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
        // A QML function with an untyped parameter takes a QVariant, so the number is passed as
        // one; a plain int would not match by name and signature.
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
        // This also shows that a failed try empties the entry: were 123456 still held, these
        // digits could not make 1111. The message goes while typing, before OK is pressed again.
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
        // Two things are wrong here, 1234 against 12345 and an empty name, and the PIN error comes
        // first.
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
        // Waiting for the button first keeps the next check from passing merely because the screen
        // has not appeared.
        QTRY_VERIFY(w.find("newOrder"));
        QTRY_VERIFY(!w.find("newOrderWords")); // only visible items are found
        w.window->resize(480, 860);
        QTRY_VERIFY(w.find("newOrderWords"));
        w.window->resize(900, 800); // 900 is a desktop
        QTRY_VERIFY(w.find("searchPill"));
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qmlload.moc"
