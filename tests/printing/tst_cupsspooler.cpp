/*
 * Checks printing through CUPS on Linux: how state reasons become a problem text, which queue
 * names are accepted, and how jobs and listings fare with no server, a silent one and a working
 * one. Initialisation starts a private server with three raw queues: one in order, one disabled
 * and one rejecting jobs. The tests from rawJobReachesThePrinterUntouched on share that server,
 * its listeners and one spooler, so each asks needsCups() first and skips if there is no server.
 * Tests run in the order of their declaration, and jobs seen by the kitchen listener carry over
 * from one to the next.
 */
#include "cupsdaemon.h"
#include "printing/cupsspooler.h"
#include "printing/printers.h"
#include "support/testprinter.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
PrinterConfig installed(const QString& name) {
    PrinterConfig c;
    c.type = QStringLiteral("usb");
    c.usb = name;
    return c;
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}
} // namespace

// The spooler on Linux against a real CUPS server of its own, whose raw queues print to test
// listeners on 127.0.0.1. The mapping of queue states to problems is checked on its own too.
class TestCupsSpooler : public QObject {
    Q_OBJECT

    std::unique_ptr<CupsDaemon> m_cups;
    std::unique_ptr<TestPrinter> m_kitchen;
    std::unique_ptr<TestPrinter> m_paused;
    std::unique_ptr<TestPrinter> m_rejecting;
    // Stays null when the server did not start, because initTestCase() returns before making it,
    // and the three listeners stay null with it. None of them may be used before needsCups() has
    // said true.
    std::shared_ptr<CupsSpooler> m_spooler;

    // True means that the server is running. It only answers and leaves QSKIP to the caller,
    // because that macro returns from the function it stands in and so has to stand in the test
    // itself.
    bool needsCups() {
        if (m_cups && m_cups->isRunning())
            return true;
        return false;
    }

private slots:
    void initTestCase() {
        m_cups = std::make_unique<CupsDaemon>();
        if (!m_cups->isRunning()) {
            // A machine without CUPS is no failure: the run goes on and the tests that need the
            // server are skipped. A failed check here would stop the whole class, including the
            // tests that need no server.
            qWarning("No CUPS server for this run: %s", qPrintable(m_cups->problem()));
            return;
        }
        m_kitchen = std::make_unique<TestPrinter>();
        m_paused = std::make_unique<TestPrinter>();
        m_rejecting = std::make_unique<TestPrinter>();
        QVERIFY(m_cups->addRawQueue("kitchen", m_kitchen->port()));
        QVERIFY(m_cups->addRawQueue("paused", m_paused->port()));
        QVERIFY(m_cups->addRawQueue("rejecting", m_rejecting->port()));
        // Two different states: cupsdisable stops a queue from printing, while cupsreject stops it
        // from taking new jobs. So the first shows up as a reported problem and the second as a
        // refused job.
        QVERIFY(m_cups->run("cupsdisable", {"paused"}));
        QVERIFY(m_cups->run("cupsreject", {"rejecting"}));
        m_spooler = std::make_shared<CupsSpooler>(m_cups->server());
    }

    // An explicit reset is needed because members are destroyed in reverse order of declaration:
    // left to the destructor, the listeners would go before m_cups.
    void cleanupTestCase() {
        // The server first, so that no job is left talking to a listener that is gone.
        m_cups.reset();
    }

    // --- Without a server ---

    void stateReasons_data() {
        // The suffix does not count the same for each reason: offline-report is a problem while
        // media-empty-report is none. The -warning rows are no problem at all.
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("problem"); // empty: none
        QTest::newRow("no reasons") << QStringList() << "";
        QTest::newRow("none") << QStringList{"none"} << "";
        QTest::newRow("offline report") << QStringList{"offline-report"} << "is offline";
        QTest::newRow("offline") << QStringList{"offline"} << "is offline";
        QTest::newRow("offline error") << QStringList{"offline-error"} << "is offline";
        QTest::newRow("offline warning") << QStringList{"offline-warning"} << "";
        QTest::newRow("paused") << QStringList{"paused"} << "is not available";
        QTest::newRow("shut down") << QStringList{"shutdown"} << "is not available";
        QTest::newRow("out of paper") << QStringList{"media-empty-error"} << "is out of paper";
        QTest::newRow("out of paper, no suffix") << QStringList{"media-empty"} << "is out of paper";
        QTest::newRow("paper needed") << QStringList{"media-needed"} << "is out of paper";
        QTest::newRow("paper running low") << QStringList{"media-low-warning"} << "";
        QTest::newRow("paper empty report") << QStringList{"media-empty-report"} << "";
        QTest::newRow("paper jam") << QStringList{"media-jam"} << "has a paper jam";
        QTest::newRow("paper jam error") << QStringList{"media-jam-error"} << "has a paper jam";
        QTest::newRow("cover open") << QStringList{"cover-open"} << "is in an error state";
        QTest::newRow("other") << QStringList{"other"} << "is in an error state";
        QTest::newRow("any error") << QStringList{"cutter-jam-error"} << "is in an error state";
        QTest::newRow("connecting is normal work") << QStringList{"connecting-to-device"} << "";
        QTest::newRow("filter warning") << QStringList{"cups-missing-filter-warning"} << "";
        // In these last four rows the losing reason stands first in the list, so an answer that
        // simply took the first reason would fail.
        QTest::newRow("offline wins over out of paper")
            << QStringList{"media-empty-error", "offline-report"} << "is offline";
        QTest::newRow("paused wins over a jam")
            << QStringList{"media-jam", "paused"} << "is not available";
        QTest::newRow("out of paper wins over a jam")
            << QStringList{"media-jam-error", "media-empty-error"} << "is out of paper";
        QTest::newRow("a jam wins over an error")
            << QStringList{"other", "media-jam"} << "has a paper jam";
    }
    void stateReasons() {
        QFETCH(QStringList, reasons);
        QFETCH(QString, problem);
        QCOMPARE(problemFromStateReasons(reasons).value_or(QString()), problem);
    }

    void queueNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "kitchen" << true;
        QTest::newRow("dashes and digits") << "TM-T82_2" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("space") << "TM T82" << false;
        QTest::newRow("slash") << "../admin" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("query") << "a?b" << false;
        QTest::newRow("hash") << "a#b" << false;
        QTest::newRow("quote") << "a'b" << false;
        QTest::newRow("double quote") << "a\"b" << false;
        QTest::newRow("control character") << "a\tb" << false;
        // The limit is 127 characters; this row and the next stand on either side of it.
        QTest::newRow("too long") << QString(128, 'a') << false;
        QTest::newRow("longest") << QString(127, 'a') << true;
    }
    void queueNames() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isQueueName(name), valid);
    }

    void namesThatCannotBeQueuesAreNeverSent() {
        CupsSpooler spooler(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
        // For a bad name printRaw() gives the message for a queue that cannot be opened, while
        // reportedProblem() gives the empty result that stands for no problem. A caller that asks
        // for problems first therefore learns of the bad name from the print itself.
        QCOMPARE(spooler.printRaw("../admin", "x"), PrintResult(printmsg::cannotOpen("../admin")));
        QCOMPARE(spooler.reportedProblem("../admin"), PrintResult());
    }

    void noServer() {
        const QString server = QStringLiteral("127.0.0.1:%1").arg(closedPort());
        auto spooler = std::make_shared<CupsSpooler>(server);
        QCOMPARE(spooler->printRaw("kitchen", "x"), PrintResult(printmsg::cannotOpen("kitchen")));
        QCOMPARE(spooler->reportedProblem("kitchen"), PrintResult());
        QCOMPARE(spooler->listPrintersFast(), QStringList());
        // lpstat fails too, so the listing is empty.
        const auto names = spooler->installedPrinters();
        QVERIFY(finishes(names));
        QCOMPARE(names.result(), QStringList());
    }

    void aServerThatNeverAnswers() {
        TestPrinter silent(TestPrinter::NeverReads);
        const QString server = QStringLiteral("127.0.0.1:%1").arg(silent.port());
        // The listing process is stopped at its limit.
        auto spooler = std::make_shared<CupsSpooler>(server, 500ms);
        QElapsedTimer clock;
        clock.start();
        const auto names = spooler->listPrintersByProcess();
        QVERIFY(finishes(names));
        QCOMPARE(names.result(), QStringList());
        QVERIFY(clock.elapsed() < 5000);
        // A print waits for the spooler no longer than the print limit, and the screen not at
        // all.
        const Printers printers(spooler, systemBluetooth(), 500ms);
        clock.restart();
        const auto answer = printers.sendToPrinter(installed("kitchen"), "x");
        // The call has to be back well before the 500 ms print limit, so a sendToPrinter() that
        // waited for the silent server would fail here. The clock runs on, and the 5000 ms below
        // count from the same call.
        QVERIFY(clock.elapsed() < 200);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult(printmsg::didNotAnswer()));
        QVERIFY(clock.elapsed() < 5000);
    }

    // --- With a server ---

    void rawJobReachesThePrinterUntouched() {
        if (!needsCups())
            QSKIP(qPrintable("needs a CUPS server: " + m_cups->problem()));
        const QByteArray bytes = everyByte(100'000);
        // An empty result means that the job was taken, not that it was printed. The server passes
        // it on afterwards, hence the wait for the listener. The count of 1 holds because no
        // earlier test prints to this queue.
        QCOMPARE(m_spooler->printRaw("kitchen", bytes), PrintResult());
        QTRY_COMPARE_WITH_TIMEOUT(m_kitchen->jobs.size(), 1, 20'000);
        // Size first, then a plain comparison: a failure reports two numbers instead of a dump of
        // the bytes.
        QCOMPARE(m_kitchen->jobs[0].size(), bytes.size());
        QVERIFY(m_kitchen->jobs[0] == bytes);
    }

    void sendToPrinterThroughTheSpooler() {
        if (!needsCups())
            QSKIP(qPrintable("needs a CUPS server: " + m_cups->problem()));
        // Drops the job left by the test before, since the list is compared as a whole below.
        m_kitchen->jobs.clear();
        const Printers printers(m_spooler, systemBluetooth());
        // The spaces around the name have to be dropped on the way, or no queue would match. The
        // data holds no zero byte, at which the conversion of a literal to QByteArray would stop.
        const auto answer = printers.sendToPrinter(installed(" kitchen "), "\x1b@KOT\n\x1dV\x42");
        QVERIFY(finishes(answer, 15'000));
        QCOMPARE(answer.result(), PrintResult());
        QTRY_COMPARE_WITH_TIMEOUT(m_kitchen->jobs, QList<QByteArray>{"\x1b@KOT\n\x1dV\x42"},
                                  20'000);
    }

    void queueThatDoesNotExist() {
        if (!needsCups())
            QSKIP(qPrintable("needs a CUPS server: " + m_cups->problem()));
        QCOMPARE(m_spooler->reportedProblem("nosuch"), PrintResult());
        QCOMPARE(m_spooler->printRaw("nosuch", "x"),
                 PrintResult("Cannot open printer \"nosuch\". Check the name and that it is "
                             "installed."));
    }

    void queueThatRejectsJobs() {
        if (!needsCups())
            QSKIP(qPrintable("needs a CUPS server: " + m_cups->problem()));
        QCOMPARE(m_spooler->printRaw("rejecting", "x"),
                 PrintResult("The printer did not accept the job"));
        QCOMPARE(m_rejecting->accepted, 0);
    }

    void pausedQueueIsAProblem() {
        if (!needsCups())
            QSKIP(qPrintable("needs a CUPS server: " + m_cups->problem()));
        const QString message = "The printer \"paused\" is not available. Switch it on, check "
                                "the connection, then print again from Reports.";
        QCOMPARE(m_spooler->reportedProblem("paused"), PrintResult(message));
        QCOMPARE(m_spooler->reportedProblem("kitchen"), PrintResult());
        const Printers printers(m_spooler, systemBluetooth());
        const auto answer = printers.sendToPrinter(installed("paused"), "x");
        QVERIFY(finishes(answer, 15'000));
        QCOMPARE(answer.result(), PrintResult(message));
        // The answer can come before a connection does, so the listener is given 300 ms before its
        // count is read.
        QTest::qWait(300);
        QCOMPARE(m_paused->accepted, 0);
    }

    void listing() {
        if (!needsCups())
            QSKIP(qPrintable("needs a CUPS server: " + m_cups->problem()));
        // Kept in sorted order, as the listings are sorted before they are compared. Paused and
        // rejecting queues are still installed printers and have to be listed.
        const QStringList queues{"kitchen", "paused", "rejecting"};
        QCOMPARE(sorted(m_spooler->listPrintersFast()), queues);
        const auto listed = m_spooler->installedPrinters();
        QVERIFY(finishes(listed, 20'000));
        QCOMPARE(sorted(listed.result()), queues);
        const auto byProcess = m_spooler->listPrintersByProcess();
        QVERIFY(finishes(byProcess, 20'000));
        QCOMPARE(sorted(byProcess.result()), queues);
    }
};

QTEST_GUILESS_MAIN(TestCupsSpooler)
#include "tst_cupsspooler.moc"
