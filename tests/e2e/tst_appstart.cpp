#include "support/teststore.h"

#include <QProcess>
#include <QtTest>

// Starts the real program offscreen on a temporary home, as a user would.
class TestAppStart : public QObject {
    Q_OBJECT

    QProcessEnvironment environmentFor(const QTemporaryDir& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

private slots:
    void startsCreatesTheStoreAndStaysUp() {
        QTemporaryDir home;
        QProcess app;
        app.setProcessEnvironment(environmentFor(home));
        app.start(KELVORA_APP, {});
        QVERIFY(app.waitForStarted());
        const QString file = home.path() + "/data/kelvora/tarvik_pos.db";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 10000);
        // Still running after it had every chance to fail on loading the interface.
        QVERIFY(!app.waitForFinished(2000));
        QCOMPARE(app.state(), QProcess::Running);
        app.terminate();
        QVERIFY(app.waitForFinished(5000));

        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(home.path() + "/data/kelvora", clock);
        QCOMPARE(db->menuItems().size(), 8u);
    }

    void damagedStoreStopsWithOneLineAndLeavesTheFile() {
        QTemporaryDir home;
        QDir().mkpath(home.path() + "/data/kelvora");
        const QString file = home.path() + "/data/kelvora/tarvik_pos.db";
        const QByteArray junk = QByteArray("not a database at all ").repeated(200);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        QProcess app;
        app.setProcessEnvironment(environmentFor(home));
        app.start(KELVORA_APP, {});
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY(app.exitCode() != 0);
        const QStringList lines =
            QString::fromUtf8(app.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("kelvora: Cannot open the store"), qPrintable(lines[0]));
        QCOMPARE(fileBytes(file), junk);
    }
};

QTEST_GUILESS_MAIN(TestAppStart)
#include "tst_appstart.moc"
