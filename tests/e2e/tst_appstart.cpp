#include "support/teststore.h"

#include <grp.h>
#include <pwd.h>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Whether `uid` may run the file at `path`: every folder on the way must be open to it. Asked
// in a child that takes that user's identity, as the program's own start would.
bool runnableAs(uid_t uid, gid_t gid, const QByteArray& path) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(::access(path.constData(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Root may write any file, so a write-protected file only stays protected for an ordinary user:
// run as root, the program is started as "nobody", who is given the temporary home. The build
// folder may sit where "nobody" cannot enter (a clone in root's own home), so the program runs
// from a copy in that home. Gives the program to start; empty, with the reason in `whyNot`, when
// "nobody" cannot reach even the temporary folder.
QString startAsOrdinaryUser(QProcess& app, const QTemporaryDir& home, QString& whyNot) {
    if (::geteuid() != 0)
        return QStringLiteral(KELVORA_APP);
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const QString program = home.path() + "/bin/kelvora";
    if (!QDir().mkpath(home.path() + "/bin") || !QFile::copy(KELVORA_APP, program)) {
        whyNot = "cannot copy the program into " + home.path();
        return {};
    }
    if (::chown(home.path().toLocal8Bit().constData(), uid, gid) != 0) {
        whyNot = "cannot give " + home.path() + " to nobody";
        return {};
    }
    QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (::chown(entry.toLocal8Bit().constData(), uid, gid) != 0) {
            whyNot = "cannot give " + entry + " to nobody";
            return {};
        }
    }
    if (!runnableAs(uid, gid, program.toLocal8Bit())) {
        whyNot = "the user nobody cannot enter the temporary folder " + home.path() +
                 " (a folder on its way is closed to others; point TMPDIR at an open one)";
        return {};
    }
    app.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
    return program;
}

// A store made by this program's own code in the home's data folder, changed by
// `damage` through a second connection, then closed (the write-ahead log folded
// into the file).
QString prepareStore(const QTemporaryDir& home, const char* damage) {
    const QString folder = home.path() + "/data/kelvora";
    ManualClock clock(localTime(2025, 6, 10));
    Db::open(folder, clock).reset();
    const QString file = folder + "/tarvik_pos.db";
    execElsewhere(file, damage);
    return file;
}

QStringList errorLines(QProcess& app) {
    return QString::fromUtf8(app.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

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

    // One menu row that cannot be read is left out with a log line; the program
    // starts and the row stays as it was.
    void unreadableMenuRowStillStarts() {
        QTemporaryDir home;
        prepareStore(home, "UPDATE menu_items SET addons = 'not json' WHERE name = 'Veg Burger'");
        QProcess app;
        QProcessEnvironment env = environmentFor(home);
        env.insert("QT_FORCE_STDERR_LOGGING",
                   "1"); // the log line, wherever the logs go
        app.setProcessEnvironment(env);
        app.start(KELVORA_APP, {});
        QVERIFY(app.waitForStarted());
        const bool ended = app.waitForFinished(3000);
        if (!ended) {
            app.terminate();
            QVERIFY(app.waitForFinished(5000));
        }
        const QStringList lines = errorLines(app);
        QVERIFY2(!ended, qPrintable(lines.join('\n')));
        QCOMPARE(lines.filter("Skipping menu item 3 : Cannot read add-ons").size(), 1);

        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(home.path() + "/data/kelvora", clock);
        QCOMPARE(db->rows("SELECT addons FROM menu_items WHERE id = 3")[0]["addons"].toString(),
                 "not json");
        QCOMPARE(db->readMenu().unreadable, 1);
    }

    // A file the program may not write, or one made by a newer version, stops the
    // start like a damaged file and is not touched.
    void refusedStoreStopsWithOneLineAndLeavesTheFile_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << "SELECT 1" << true << "the file is read-only";
        QTest::newRow("newer version") << "PRAGMA user_version = 19" << false
                                       << "it was made by a newer version of the "
                                          "program (store version 19, this program "
                                          "reads up to 18)";
    }
    void refusedStoreStopsWithOneLineAndLeavesTheFile() {
        QFETCH(QString, damage);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        QTemporaryDir home;
        const QString file = prepareStore(home, damage.toUtf8().constData());
        if (readOnly)
            QVERIFY(QFile::setPermissions(file,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = fileBytes(file);
        QProcess app;
        app.setProcessEnvironment(environmentFor(home));
        QString whyNot;
        const QString program = startAsOrdinaryUser(app, home, whyNot);
        if (program.isEmpty())
            QSKIP(qPrintable("Cannot run the program as an ordinary user: " + whyNot));
        app.start(program, {});
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY(app.exitCode() != 0);
        const QStringList lines = errorLines(app);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0], "kelvora: Cannot open the store " + file + ": " + reason);
        QCOMPARE(fileBytes(file), before);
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
