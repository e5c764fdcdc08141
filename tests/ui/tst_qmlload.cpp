#include "state/appstate.h"
#include "support/teststore.h"
#include "ui/appstatesingleton.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

// Loads the whole interface offscreen; any QML error or warning fails the test.
class TestQmlLoad : public QObject {
    Q_OBJECT

private slots:
    void mainWindowLoadsCleanly() {
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        AppStateSingleton::instance = &state;

        QQmlApplicationEngine engine;
        QList<QQmlError> problems;
        connect(&engine, &QQmlEngine::warnings, this,
                [&](const QList<QQmlError>& w) { problems += w; });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvora/qml/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), "Restaurant POS");
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QStringList texts;
        for (const QQmlError& e : problems)
            texts << e.toString();
        QVERIFY2(problems.isEmpty(), qPrintable(texts.join('\n')));
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qmlload.moc"
